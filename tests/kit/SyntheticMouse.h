#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rackhold::test
{
    /** A mouse event at a local position of a component, as the framework would deliver it
        (left button unless other modifiers are given); handlers are then called directly,
        without a window. */
    inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position,
                                     juce::Point<float> downPosition = {}, bool dragged = false,
                                     juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position,
                 modifiers,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now, clicks, dragged };
    }

    /** A press where the pointer stands, with the given buttons; a click count of 2 makes it the
        second press of a double click, or the double click itself. */
    inline juce::MouseEvent pressAt (juce::Component& target, juce::Point<float> position, int clicks = 1,
                                     juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        return mouseAt (target, position, position, false, buttons, clicks);
    }

    /** Moves the system pointer to a local position of a component showing in a window and hands
        the window's peer a mouse event there, button pressed or not, as the system would: the
        framework finds the component under the pointer, calls it and its mouse listeners, and
        (asking the system where the pointer is) sees the pointer over it, which a button needs
        to turn a release into a click. The system reports the move itself later, from the
        message loop and without a button held: run the loop only between a release and the next
        press. */
    inline void mouseThroughWindow (juce::Component& target, juce::Point<float> position, bool buttonDown)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
            return;

        juce::Desktop::setMousePosition (target.localPointToGlobal (position).roundToInt());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->getComponent().getLocalPoint (&target, position),
                                buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    /** One notch of a mouse wheel; a negative deltaY scrolls down. */
    inline juce::MouseWheelDetails wheelDelta (float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        return details;
    }

    /** A flat square icon in the requested colour, standing in for an SVG icon. */
    inline std::unique_ptr<juce::Drawable> squareIcon (juce::Colour colour)
    {
        auto d = std::make_unique<juce::DrawablePath>();
        juce::Path p;
        p.addRectangle (0.0f, 0.0f, 24.0f, 24.0f);
        d->setPath (p);
        d->setFill (colour);
        return d;
    }
}
