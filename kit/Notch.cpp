/*
 * Keeps a run of LED tool buttons inside a pocket on one edge of a tool bar. The tool bar calls
 * setPlacement, which works out the edge from the bar's orientation and flip flag and lays the
 * buttons out again. resized packs the visible buttons one after another along the pocket.
 * getLength reports how much tool-bar length the notch needs for them. Hidden buttons take no room
 * in either place.
 */
#include "kit/Notch.h"

#include "kit/LedToolButton.h"
#include "kit/Theme.h"

Notch::Notch (int reversedIn, bool styleIn)
    : reversed (reversedIn),
      style (styleIn)
{
    // Clicks pass through the notch's own area but still reach its buttons.
    setInterceptsMouseClicks (false, true);
}

Notch::~Notch() = default;

Notch::Edge Notch::edgeFor (bool verticalToolbar, int reversedFlag, bool flipped)
{
    // Vertical bars start from left (0) and horizontal ones from top (1). Adding 2 moves the notch
    // to the opposite edge when exactly one of reversed and flipped holds. For example, a vertical
    // bar with reversed 1 and not flipped gives 0 + 2 = right; flipping it as well gives left.
    return static_cast<Edge> ((verticalToolbar ? left : top) + (((reversedFlag != 0) != flipped) ? 2 : 0));
}

LedToolButton* Notch::addButton (const juce::String& name)
{
    auto* button = buttons.add (std::make_unique<LedToolButton> (name));
    addAndMakeVisible (button);
    return button;
}

void Notch::setPlacement (bool verticalToolbar, bool flipped)
{
    edge = edgeFor (verticalToolbar, reversed, flipped);
    // The new edge can switch the buttons between a row and a column, so they are placed again at
    // once.
    resized();
}

bool Notch::isVertical() const
{
    return edge == left || edge == right;
}

int Notch::getNumVisibleButtons() const
{
    int n = 0;

    for (auto* b : buttons)
        if (b->isVisible())
            ++n;

    return n;
}

int Notch::getLength() const
{
    const auto n = getNumVisibleButtons();
    const auto padding = 2 * Theme::notchPadding();

    if (n <= 0)
        return padding;

    // n buttons have n - 1 gaps between them, and the padding sits at both ends.
    return padding + n * Theme::toolButtonSize() + (n - 1) * Theme::notchButtonGap();
}

juce::Rectangle<float> Notch::getNotchArea() const
{
    const auto b = getLocalBounds().toFloat();
    // The depth is clamped to the component's cross size and to zero, so the pocket never reaches
    // outside the bounds.
    const auto depth = std::max (0.0f, std::min (isVertical() ? b.getWidth() : b.getHeight(),
                                                 Theme::notchDepth()));

    switch (edge)
    {
        case left:   return { b.getX(), b.getY(), depth, b.getHeight() };
        case top:    return { b.getX(), b.getY(), b.getWidth(), depth };
        case right:  return { b.getRight() - depth, b.getY(), depth, b.getHeight() };
        case bottom: return { b.getX(), b.getBottom() - depth, b.getWidth(), depth };
    }

    return {};
}

void Notch::resized()
{
    const auto area = getNotchArea();
    const auto size = Theme::toolButtonSize();
    // Both signs shift the buttons towards the tool bar's outer edge: towards higher coordinates
    // on right and bottom, towards lower ones on left and top.
    const auto sign = (edge == right || edge == bottom) ? 1.0f : -1.0f;
    const auto centre = isVertical() ? area.getCentreX() : area.getCentreY();

    // Halves round away from zero.
    const auto across = (int) std::round (centre + sign * Theme::notchOffset() - (float) size / 2.0f);

    int slot = 0;

    for (auto* b : buttons)
    {
        if (! b->isVisible())
            continue;

        // Only visible buttons take a slot, so the buttons pack with no holes, which matches
        // getLength.
        const auto along = Theme::notchPadding() + slot * (size + Theme::notchButtonGap());
        ++slot;

        if (isVertical())
            b->setBounds (across, along, size, size);
        else
            b->setBounds (along, across, size, size);
    }
}
