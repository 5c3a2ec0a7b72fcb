/*
 * Implements the rotary detent control: an index into count detents, an angle in degrees that the
 * painted cog follows, a label laid out beside the disc, and an opacity that fades it in and out.
 * Index setters normalise their argument and then either jump the angle (setCount,
 * setIndexSilently, setWrapMode) or start an eased turn towards the index's detent. A drag writes
 * the angle directly and picks the nearest detent live until endDrag settles it, while mouse-wheel
 * input accumulates into whole steps. Both tweens are driven by the vertical-blank updater or by
 * advanceAnimations, and their completion handlers snap the angle and fix the visibility.
 */
#include "kit/CogWheel.h"

#include <cmath>
#include "kit/TextWidth.h"

namespace
{
    /** Below this opacity the wheel counts as faded out: it takes no clicks and no hover tint. */
    constexpr float visibleAlpha = 0.01f;

    /** An animation of value from wherever it is when the animation starts to target. */
    juce::Animator makeTween (juce::Component& owner, int durationMs,
                              juce::ValueAnimatorBuilder::EasingFn easing, float& value, float target)
    {
        // The value callback is built when the animation starts, so start is read then, not when
        // the tween is made. owner and value are captured by reference and must outlive the
        // animator, which holds for the wheel's own angle and alpha.
        return juce::ValueAnimatorBuilder {}
            .withDurationMs (durationMs)
            .withEasing (std::move (easing))
            .withOnStartReturningValueChangedCallback ([&owner, &value, target]
            {
                const auto start = value;
                return [&owner, &value, start, target] (float v)
                {
                    // With start 30, target 60 and eased progress 0.5 the value becomes 45; each
                    // step also repaints.
                    value = start + (target - start) * v;
                    owner.repaint();
                };
            })
            .build();
    }
}

// Example: a delta of 350 gives fmod(530, 360) = 170, minus 180 is -10; a delta of -350 gives
// -170, lifted to 190, so 10. mouseDrag relies on this so that crossing atan2's ±180 seam counts
// as a small step.
float wrapAngleDelta (float delta)
{
    auto r = std::fmod (delta + 180.0f, 360.0f);

    // std::fmod keeps the sign of its first argument, so negative remainders must be lifted into
    // [0, 360).
    if (r < 0.0f)
        r += 360.0f;

    return r - 180.0f;
}

CogWheel::CogWheel()
{
    setSize (Theme::wheelSize(), Theme::wheelSize());
    // A new wheel has alpha 0 and stays hidden until setShown(true) fades it in.
    setVisible (false);
    setWantsKeyboardFocus (false);
    // Children get no clicks; hitTest further limits the wheel's own clicks to the visible ring.
    setInterceptsMouseClicks (true, false);
    Theme::addListener (this);
}

CogWheel::~CogWheel()
{
    Theme::removeListener (this);
    // Both tweens hold references to this component's angle and alpha, so they are dropped here
    // explicitly.
    turn.reset();
    fade.reset();
}

//==============================================================================
int CogWheel::normaliseIndex (int value, int n, int mode)
{
    // Wrap example with n = 5: 7 gives 2, and -1 gives -1 % 5 = -1, lifted to 4; n ≤ 0 gives 0.
    if (mode == wrap)
    {
        if (n <= 0)
            return 0;

        const auto r = value % n;
        return r < 0 ? r + n : r;
    }

    // Clamp example with n = 5: 7 gives 4 and -2 gives 0; n = 0 still yields 0 because the upper
    // bound is floored at 0.
    return juce::jlimit (0, std::max (n - 1, 0), value);
}

float CogWheel::detentAngleNear (int detent, float fromAngle, int n, int mode)
{
    const auto detentAngle = (float) detent * degreesPerDetent;

    if (mode != wrap)
        return detentAngle;

    // The shorter way round: the angle may run past 0 or the full circle and stays there.
    const auto span = (float) n * degreesPerDetent;
    // Example with n = 12 (span 360): detent 0 seen from angle 350 gives fmod(-350, 360) = -350,
    // which is below -180, so 360 is added to make 10 and the result is 360, a 10-degree turn
    // forward instead of 350 back.
    auto d = std::fmod (detentAngle - fromAngle, span);

    if (d > span / 2.0f)
        d -= span;
    else if (d < -span / 2.0f)
        d += span;

    return fromAngle + d;
}

float CogWheel::radius() const
{
    return (float) Theme::wheelSize() / 2.0f;
}

int CogWheel::indexForAngle() const
{
    // Example: angle 44 is 1.47 detents and rounds to 1; angle 46 is 1.53 and rounds to 2; in wrap
    // mode with 12 detents, angle 370 rounds to 12 and normalises to 0.
    return normaliseIndex (juce::roundToInt (angle / degreesPerDetent), count, wrapMode);
}

float CogWheel::targetAngle() const
{
    return detentAngleNear (index, angle, count, wrapMode);
}

//==============================================================================
void CogWheel::setIconFactory (IconFactory factory)
{
    iconFactory = std::move (factory);
    // Clearing the icon makes the next paint call the new factory.
    icon.reset();
    iconColour = juce::Colour (0x00000000);
    repaint();
}

void CogWheel::setFlipped (int shouldFlip)
{
    if (shouldFlip == flipped)
        return;

    flipped = shouldFlip;
    updateBoundsIfAnchored();
    repaint();
}

void CogWheel::setLabelPlacement (int placement)
{
    // An unset placement lets the side follow flipped; once set, it no longer does.
    if (labelPlacement.has_value() && *labelPlacement == placement)
        return;

    labelPlacement = placement;
    updateBoundsIfAnchored();
    repaint();
}

void CogWheel::setWrapMode (int mode)
{
    if (mode == wrapMode)
        return;

    wrapMode = mode;
    // Re-normalises the index under the new mode and jumps the angle to index · 30, which also
    // pulls back an angle that wrap mode had left beyond the full circle.
    setIndexSilently (index);
    repaint();
}

void CogWheel::setCount (int n)
{
    // Zero or negative counts become one detent.
    n = std::max (n, 1);

    if (n == count)
        return;

    count = n;
    // A count change jumps without animation and calls no onChange, even when the index gets
    // clamped.
    turn.reset();
    index = normaliseIndex (index, count, wrapMode);
    wheelAccumulator = 0.0f;
    angle = (float) index * degreesPerDetent;
    repaint();
}

void CogWheel::setIndex (int newIndex, bool notify)
{
    newIndex = normaliseIndex (newIndex, count, wrapMode);

    // An unchanged index starts no turn and sends no callback.
    if (newIndex == index)
        return;

    // Partial wheel movement accumulated towards the old index is discarded.
    wheelAccumulator = 0.0f;
    index = newIndex;

    // While dragging, the pointer owns the angle, so only the index changes here; endDrag later
    // settles on this index's detent.
    if (! dragging)
        startTurn();

    repaint();

    if (notify && onChange != nullptr)
        onChange (index);
}

void CogWheel::setIndexSilently (int newIndex)
{
    turn.reset();
    index = normaliseIndex (newIndex, count, wrapMode);
    wheelAccumulator = 0.0f;
    angle = (float) index * degreesPerDetent;
}

void CogWheel::moveToIndex (int newIndex)
{
    // Callers repaint and notify themselves, as scrollBy does.
    index = normaliseIndex (newIndex, count, wrapMode);

    if (! dragging)
        startTurn();
}

void CogWheel::scrollBy (float deltaY)
{
    // With fewer than two detents, wheel movement is ignored and nothing accumulates.
    if (count < 2)
        return;

    const auto step = Theme::wheelStep();
    wheelAccumulator -= deltaY;

    // Rounding means half a step already moves one detent: with a step of 1, two deltas of -0.6
    // give 0.6 (one step, leaving -0.4) and then 0.2 (no step).
    const auto steps = juce::roundToInt (wheelAccumulator / step);

    if (steps == 0)
        return;

    wheelAccumulator -= (float) steps * step;
    const auto old = index;
    moveToIndex (index + steps);
    repaint();

    // At either end in clamp mode the index may not move, and then no callback is sent.
    if (index != old && onChange != nullptr)
        onChange (index);
}

void CogWheel::setAngle (float degrees)
{
    // Clamp mode confines the angle, e.g. to [0, 90] with four detents; wrap mode lets it run
    // freely.
    if (wrapMode != wrap)
        degrees = juce::jlimit (0.0f, (float) (count - 1) * degreesPerDetent, degrees);

    angle = degrees;
    const auto i = indexForAngle();
    repaint();

    // The index tracks the nearest detent live during a drag; no turn is started here.
    if (i != index)
    {
        index = i;
        wheelAccumulator = 0.0f;

        if (onChange != nullptr)
            onChange (i);
    }
}

void CogWheel::beginDrag()
{
    // Stopping the turn leaves the angle wherever the turn had reached, and the pointer carries on
    // from there.
    turn.reset();
    dragging = true;
    wheelAccumulator = 0.0f;
    repaint();
    notifyActivity();
}

void CogWheel::endDrag()
{
    // mouseDown returns early with fewer than two detents, so mouseUp can arrive without a drag.
    if (! dragging)
        return;

    dragging = false;

    // A press can land in the middle of a turn: settle on the index's detent, not on whichever
    // detent the interrupted turn happened to be nearest.
    angle = targetAngle();
    snapAngle();
    notifyActivity();
}

void CogWheel::setAnchor (juce::Point<int> point)
{
    anchor = point;
    // From here on, flip, placement and label changes recompute the bounds.
    anchored = true;
    updateBounds();
}

void CogWheel::setLabel (const juce::String& text)
{
    if (text == label)
        return;

    label = text;
    // Extents are measured once per text change; an empty label leaves both at 0, so the bounds
    // shrink to the disc.
    labelWidth = labelHeight = 0;

    if (label.isNotEmpty())
    {
        const auto font = labelFont();
        labelWidth = (int) std::ceil (textLineWidth (font, label));
        labelHeight = (int) std::ceil (font.getHeight());
    }

    updateBoundsIfAnchored();
    repaint();
}

void CogWheel::setShown (bool shouldBeShown)
{
    // The first call always runs startFade, even when shouldBeShown matches the initial false, so
    // visibility is set once; after that only real changes restart it.
    const auto changed = shouldBeShown != shown || ! fade.has_value();
    shown = shouldBeShown;

    if (changed)
        startFade();
}

//==============================================================================
bool CogWheel::isPointerOver() const
{
    // A faded-out wheel never counts as hovered, so it cannot show the active tint.
    if (alpha <= visibleAlpha)
        return false;

    // Reads the global pointer position rather than an event, so paint can call this; unlike
    // hitTest, the hole counts as over.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    return mouse.getDistanceFrom (localPointToGlobal (getWheelCentre())) <= radius();
}

float CogWheel::angleTo (juce::Point<float> localPoint) const
{
    const auto d = localPoint - getWheelCentre();
    // With y growing downwards, atan2 gives angles that grow clockwise on screen, 0 pointing
    // right, in (-180, 180].
    return juce::radiansToDegrees (std::atan2 (d.y, d.x));
}

juce::Colour CogWheel::currentTint() const
{
    return (dragging || isPointerOver()) ? Theme::wheelTintActive() : Theme::wheelTintIdle();
}

void CogWheel::refreshIcon()
{
    iconColour = currentTint();
    // A null icon makes paint draw nothing, label included.
    icon = iconFactory != nullptr ? iconFactory (iconColour) : nullptr;
}

juce::Font CogWheel::labelFont() const
{
    return juce::Font (juce::FontOptions (Theme::labelFontHeight(), juce::Font::bold));
}

int CogWheel::labelSide() const
{
    return labelPlacement.value_or (flipped != 0 ? left : right);
}

int CogWheel::labelWidthExtent() const
{
    const auto side = labelSide();
    // Only side placements widen the bounds, and only above or below heighten them, each by the
    // label plus the gap.
    return ((side == left || side == right) && label.isNotEmpty() && labelWidth > 0)
               ? labelWidth + Theme::labelGap() : 0;
}

int CogWheel::labelHeightExtent() const
{
    const auto side = labelSide();
    return ((side == above || side == below) && label.isNotEmpty() && labelHeight > 0)
               ? labelHeight + Theme::labelGap() : 0;
}

juce::Point<float> CogWheel::getWheelCentre() const
{
    const auto r = radius();
    const auto side = labelSide();

    // The label's extent lies before the disc only for left and above; for right and below the
    // centre stays at (r, r).
    if (side == left)
        return { (float) labelWidthExtent() + r, r };

    if (side == above)
        return { r, (float) labelHeightExtent() + r };

    return { r, r };
}

void CogWheel::updateBounds()
{
    const auto size = Theme::wheelSize();
    const auto half = size / 2;
    const auto w = labelWidthExtent(), h = labelHeightExtent();
    const auto side = labelSide();

    // Example: wheel size 46 (half 23), anchor (100, 100), label on the left with an extent of 50:
    // the bounds start at x 27 with width 96, and getWheelCentre gives local (73, 23), which is
    // the anchor again.
    setBounds (anchor.x - half - (side == left ? w : 0),
               anchor.y - half - (side == above ? h : 0),
               size + w, size + h);
}

void CogWheel::updateBoundsIfAnchored()
{
    if (anchored)
        updateBounds();
}

//==============================================================================
void CogWheel::startFade()
{
    const auto target = shown ? 1.0f : 0.0f;

    // Drop the previous fade first: left running, it would carry on towards its old target.
    fade.reset();

    // Already at the target alpha: no tween, just the final visibility.
    if (juce::approximatelyEqual (alpha, target))
    {
        alpha = target;
        setVisible (shown);
        repaint();
        return;
    }

    // A fade-in makes the component visible before it starts; a fade-out hides it only in
    // finishFade.
    if (shown)
        setVisible (true);

    fade = makeTween (*this, Theme::fadeMs(), juce::Easings::createEaseInOut(), alpha, target);
    updater.addAnimator (*fade, [this] { finishFade(); });
    fade->start();
}

void CogWheel::finishFade()
{
    // Pins alpha to exactly 0 or 1 whatever the tween's last step left.
    alpha = shown ? 1.0f : 0.0f;
    setVisible (shown);
    repaint();
}

void CogWheel::startTurn()
{
    // Reads the target from the current angle before the old turn is dropped; in wrap mode this
    // picks the nearest equivalent detent.
    const auto target = targetAngle();

    // Drop the previous turn first: left running, it would end on the detent it was heading for.
    turn.reset();

    // Already there: snapping removes any float drift and repaints.
    if (juce::approximatelyEqual (angle, target))
    {
        snapAngle();
        return;
    }

    turn = makeTween (*this, Theme::turnMs(), juce::Easings::createEaseOut(), angle, target);
    // On completion the angle is rounded onto its detent.
    updater.addAnimator (*turn, [this] { snapAngle(); });
    turn->start();
}

void CogWheel::snapAngle()
{
    // Example: 59.9997 / 30 rounds to 2, giving exactly 60.
    angle = (float) juce::roundToInt (angle / degreesPerDetent) * degreesPerDetent;
    repaint();
}

void CogWheel::advanceAnimations (double timestampMs)
{
    // Manual stepping uses the same completion handlers as the updater.
    if (turn.has_value() && turn->update (timestampMs) == juce::Animator::Status::finished)
        snapAngle();

    if (fade.has_value() && fade->update (timestampMs) == juce::Animator::Status::finished)
        finishFade();
}

void CogWheel::notifyActivity()
{
    if (onActivity != nullptr)
        onActivity();
}

//==============================================================================
void CogWheel::mouseEnter (const juce::MouseEvent&)
{
    repaint();
    notifyActivity();
}

void CogWheel::mouseExit (const juce::MouseEvent&)
{
    repaint();
    notifyActivity();
}

void CogWheel::mouseDown (const juce::MouseEvent& e)
{
    // Single-option wheels cannot be dragged.
    if (count < 2)
        return;

    beginDrag();
    // The first pointer angle is the baseline that mouseDrag measures deltas from.
    lastPointerAngle = angleTo (e.position);
}

void CogWheel::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto a = angleTo (e.position);
    // Example: moving from 175 to -175, the raw difference -350 wraps to 10 degrees.
    const auto delta = wrapAngleDelta (a - lastPointerAngle);
    // Flipping negates drag deltas because paint also negates the rotation, so the cog still
    // follows the pointer.
    const auto s = flipped != 0 ? -1.0f : 1.0f;
    setAngle (angle + delta * s * Theme::dragGain());
    lastPointerAngle = a;
}

void CogWheel::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void CogWheel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scrollBy (wheel.deltaY);
}

bool CogWheel::hitTest (int x, int y)
{
    if (alpha <= visibleAlpha)
        return false;

    const auto d = juce::Point<float> ((float) x, (float) y).getDistanceFrom (getWheelCentre());
    // Only the ring between the hole and the rim takes clicks; the hole and the label area pass
    // them to components below.
    return d > (float) Theme::wheelHoleRadius() && d <= radius();
}

void CogWheel::paint (juce::Graphics& g)
{
    if (alpha <= 0.0f)
        return;

    // The tint changes with hover and drag, and the factory bakes the colour into the drawable, so
    // a new one is made.
    if (icon == nullptr || currentTint() != iconColour)
        refreshIcon();

    if (icon == nullptr)
        return;

    const auto c = getWheelCentre();
    const auto r = radius();
    const auto gap = (float) Theme::labelGap();

    // The fade is carried by the colours and the drawable's own opacity: setting a colour resets
    // the context's opacity, and a drawable fills with colours of its own.
    if (label.isNotEmpty() && labelWidth > 0)
    {
        const auto font = labelFont();
        const auto side = labelSide();
        // Text spans baseline − ascent to baseline + descent, so this baseline puts its middle on
        // the centre's y.
        const auto centredBaseline = c.y + (font.getAscent() - font.getDescent()) / 2.0f;
        float x = 0.0f, baseline = centredBaseline;

        switch (side)
        {
            case left:  x = c.x - r - gap - (float) labelWidth; break;
            // Above, the descent plus the gap clears the rim; below, the ascent plus the gap
            // clears it.
            case above: x = c.x - (float) labelWidth / 2.0f; baseline = c.y - r - gap - font.getDescent(); break;
            case below: x = c.x - (float) labelWidth / 2.0f; baseline = c.y + r + gap + font.getAscent(); break;
            // Right, and any unknown placement value, puts the label after the rim.
            default:    x = c.x + r + gap; break;
        }

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, label, x, baseline);
        g.setColour (Theme::toolLedLit().withMultipliedAlpha (alpha));
        glyphs.draw (g);
    }

    const auto s = flipped != 0 ? -1.0f : 1.0f;
    // Restores the transform after drawing so the rotation does not carry into later painting.
    juce::Graphics::ScopedSaveState saved (g);
    // Rotates about the disc centre; flipped wheels turn the other way.
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (s * angle), c.x, c.y));
    icon->drawWithin (g, { c.x - r, c.y - r, 2.0f * r, 2.0f * r }, juce::RectanglePlacement::centred, alpha);
}

void CogWheel::themeChanged()
{
    // A repaint re-reads the theme tints, and the tint comparison in paint rebuilds the icon.
    repaint();
}
