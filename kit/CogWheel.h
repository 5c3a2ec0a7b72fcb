#pragma once

#include <functional>
#include <optional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_animation/juce_animation.h>
#include "kit/Icons.h"
#include "kit/Theme.h"

/** The wrapped difference of two angles in degrees, in [-180, 180). */
float wrapAngleDelta (float delta);

/** A small circular rotary control: a cog icon in a 46-pixel disc, turned to one of count
    detents 30 degrees apart, with an optional label beside it. It is turned by dragging its ring
    or with the mouse wheel, snaps to detents, fades in and out and animates its turns.
    Angles are in degrees and grow clockwise on screen. */
class CogWheel : public juce::Component,
                 public Theme::Listener
{
public:
    enum WrapMode : int
    {
        clamp = 0,
        wrap = 1
    };

    enum LabelPlacement : int
    {
        left = 0,
        right = 1,
        above = 2,
        below = 3
    };

    /** Degrees between neighbouring detents. */
    static constexpr float degreesPerDetent = 30.0f;

    CogWheel();
    ~CogWheel() override;

    void setIconFactory (IconFactory factory);
    /** Non-zero reverses the rotation and puts the default label on the left. */
    void setFlipped (int shouldFlip);
    void setLabelPlacement (int placement);
    void setWrapMode (int mode);
    /** Jumps to the normalised index at once; no callback. */
    void setCount (int n);
    /** Turns to the normalised index (animated unless dragging); notifies when asked. */
    void setIndex (int newIndex, bool notify);
    /** Jumps to the normalised index at once; no repaint, no callback. */
    void setIndexSilently (int newIndex);
    /** Turns to the normalised index (animated unless dragging); no repaint, no callback. */
    void moveToIndex (int newIndex);
    /** One mouse-wheel movement; a negative deltaY moves to higher indices. */
    void scrollBy (float deltaY);
    /** Follows a drag: sets the angle directly and selects the nearest detent. */
    void setAngle (float degrees);
    void beginDrag();
    /** Ends a drag and settles the wheel on its index's detent. */
    void endDrag();
    /** Places the wheel's centre on this point of the parent. */
    void setAnchor (juce::Point<int> point);
    void setLabel (const juce::String& text);
    /** Fades in (making the wheel visible) or out (hiding it at the end). */
    void setShown (bool shouldBeShown);

    bool isPointerOver() const;
    float angleTo (juce::Point<float> localPoint) const;
    int indexForAngle() const;
    /** The angle a turn to the current index ends at; in wrap mode the nearest equivalent. */
    float targetAngle() const;
    juce::Colour currentTint() const;
    void refreshIcon();
    juce::Font labelFont() const;
    int labelWidthExtent() const;
    int labelHeightExtent() const;
    juce::Point<float> getWheelCentre() const;
    void updateBounds();
    void updateBoundsIfAnchored();

    int getCount() const noexcept          { return count; }
    int getIndex() const noexcept          { return index; }
    float getAngle() const noexcept        { return angle; }
    float getAlpha() const noexcept        { return alpha; }
    bool isDragging() const noexcept       { return dragging; }
    bool isShownTarget() const noexcept    { return shown; }
    const juce::String& getLabel() const noexcept { return label; }

    /** Steps the running fade and turn to a time, as the display's vertical blank does; for
        hosts without a display link (and tests) that drive time themselves. */
    void advanceAnimations (double timestampMs);

    /** The index normalisation every setter uses: modulo count in wrap mode, clamped otherwise. */
    static int normaliseIndex (int value, int count, int wrapMode);
    /** The equivalent of index · 30 nearest to fromAngle (wrap mode) or index · 30 (clamp). */
    static float detentAngleNear (int index, float fromAngle, int count, int wrapMode);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void themeChanged() override;

    std::function<void (int)> onChange;
    std::function<void()> onActivity;

private:
    int labelSide() const;
    float radius() const;
    void startFade();
    void finishFade();
    void startTurn();
    void snapAngle();
    void notifyActivity();

    IconFactory iconFactory;
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { 0x00000000 };
    juce::String label;
    int labelWidth = 0, labelHeight = 0;
    juce::Point<int> anchor;
    bool anchored = false;
    int count = 1;
    int index = 0;
    float angle = 0.0f;
    bool dragging = false;
    float lastPointerAngle = 0.0f;
    float wheelAccumulator = 0.0f;
    int flipped = 0;
    std::optional<int> labelPlacement;
    int wrapMode = clamp;
    float alpha = 0.0f;
    bool shown = false;
    juce::VBlankAnimatorUpdater updater { this };
    std::optional<juce::Animator> fade;
    std::optional<juce::Animator> turn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogWheel)
};
