/*
 * Tests the CogWheel control, first through its static index and angle helpers, then with a
 * fixture-held wheel driven by synthetic mouse events, scroll steps and explicit animation ticks.
 * Animations move only when a test calls advanceAnimations with a time, so each test owns its
 * timeline: the first tick gives a fade or turn its start time, and later ticks move it along. The
 * expectations pin several behaviours: detents 30 degrees apart, a 46 pixel square body centred on
 * the anchor, and a label that grows the bounds on one side. Paint and hover tests check what the
 * user sees, by rendering into images or a real window.
 */
#include <gtest/gtest.h>
#include "kit/CogWheel.h"
#include "SyntheticMouse.h"
#include "TestWindow.h"
#include "support/MessageLoop.h"
#include "ThemeFixture.h"

using rackhold::test::mouseAt;
using rackhold::test::squareIcon;
using rackhold::test::wheelDelta;

namespace
{
    // Google Test builds a fresh fixture for each test, so every test starts from a default wheel,
    // an empty change record and the same clock.
    class CogWheelTest : public rackhold::test::ThemeFixture
    {
    protected:
        /** A point on the ring (radius 18) at the given angle around the centre. */
        juce::Point<float> ringPoint (float degrees) const
        {
            // Angles run from the +x axis towards +y, which is downwards on screen: 0 degrees is
            // 18 px right of the centre, 90 degrees is 18 px below it.
            const auto rad = juce::degreesToRadians (degrees);
            return wheel.getWheelCentre() + juce::Point<float> (std::cos (rad), std::sin (rad)) * 18.0f;
        }

        /** Presses at `from` degrees and drags around the ring in quarter turns to `to`. */
        void dragAround (float from, float to)
        {
            // Every drag event reports the press at `from` as its down position. The loop visits
            // from ± 90, from ± 180 and so on, up to and including `to` when the span is a
            // multiple of 90: dragAround(90, -270) drags through 0, -90, -180 and -270.
            wheel.mouseDown (mouseAt (wheel, ringPoint (from)));
            const auto step = to > from ? 90.0f : -90.0f;

            for (auto a = from + step; step > 0 ? a <= to : a >= to; a += step)
                wheel.mouseDrag (mouseAt (wheel, ringPoint (a), ringPoint (from), true));

            wheel.mouseUp (mouseAt (wheel, ringPoint (to)));
        }

        /** Runs the running animations to their end. */
        void finishAnimations()
        {
            // The tick at clock + 1 lets any pending animation take its start time, and the tick
            // 1000 ms later lies past both the 120 ms fade and the 140 ms turn, so both end. The
            // clock keeps its new value, so later ticks never go back in time.
            clock += 1.0;
            wheel.advanceAnimations (clock);
            clock += 1000.0;
            wheel.advanceAnimations (clock);
        }

        // Hit-test, paint and hover checks need the wheel at full alpha before they probe it.
        void showFully()
        {
            wheel.setShown (true);
            finishAnimations();
        }

        CogWheel wheel;
        // Values passed to onChange, in order, for tests that install the recorder.
        std::vector<int> changes;
        // Starts above zero and only grows; tests tick at clock + offset to build timelines
        // relative to the current point.
        double clock = 1000.0;
    };
}

TEST (CogWheelMaths, IndexNormalisationClampsOrWraps)
{
    struct Row { int value, count, mode, expected; };
    // Each row is value, count, mode, expected. Wrap takes the value modulo count into 0..count-1
    // (-11 of 5 gives 4), and clamp limits it to that range. A count of 0 gives 0 in both modes,
    // and the unknown mode 7 behaves like clamp (9 of 5 gives 4).
    const Row rows[] = { { -1, 5, CogWheel::wrap, 4 }, { 7, 5, CogWheel::wrap, 2 }, { -11, 5, CogWheel::wrap, 4 },
                         { 3, 0, CogWheel::wrap, 0 }, { -3, 5, CogWheel::clamp, 0 }, { 9, 5, CogWheel::clamp, 4 },
                         { 2, 0, CogWheel::clamp, 0 }, { 9, 5, 7, 4 } };

    for (const auto& r : rows)
        EXPECT_EQ (CogWheel::normaliseIndex (r.value, r.count, r.mode), r.expected)
            << r.value << " of " << r.count << " mode " << r.mode;
}

TEST (CogWheelMaths, AngleDeltaWrapsIntoHalfOpenHalfCircle)
{
    // Results lie in [-180, 180): 190 becomes -170, 359 becomes -1, and 180, -180 and 540 all land
    // on -180 because +180 is outside the range.
    const std::pair<float, float> rows[] = { { 0, 0 }, { 190, -170 }, { -190, 170 }, { 180, -180 },
                                             { -180, -180 }, { 540, -180 }, { 359, -1 } };

    for (const auto& [in, out] : rows)
        EXPECT_FLOAT_EQ (wrapAngleDelta (in), out) << in;
}

TEST (CogWheelMaths, DetentAngleTakesTheShorterWayOnlyWhenWrapping)
{
    // Last detent to detent 0 goes forwards by 30 degrees.
    EXPECT_FLOAT_EQ (CogWheel::detentAngleNear (0, 330, 12, CogWheel::wrap), 360);
    // The arguments are index, current angle, count and mode. In wrap mode a detent repeats every
    // count · 30 degrees, and the copy nearest the current angle wins: detent 11 near 0 is -30
    // rather than 330, and detent 1 near 390 is 390 rather than 30.
    EXPECT_FLOAT_EQ (CogWheel::detentAngleNear (11, 0, 12, CogWheel::wrap), -30);
    EXPECT_FLOAT_EQ (CogWheel::detentAngleNear (1, 390, 12, CogWheel::wrap), 390);
    // Clamp mode ignores the current angle and returns index · 30.
    EXPECT_FLOAT_EQ (CogWheel::detentAngleNear (0, 330, 12, CogWheel::clamp), 0);
    // With 3 detents the cycle is 90 degrees, so detent 2 sits at 60 or at -30; seen from 0, -30
    // is nearer.
    EXPECT_FLOAT_EQ (CogWheel::detentAngleNear (2, 0, 3, CogWheel::wrap), -30);
}

TEST_F (CogWheelTest, StartsHiddenAtDetentZero)
{
    // Defaults: 46 × 46, hidden, fully transparent, no keyboard focus, one detent at index 0.
    EXPECT_EQ (wheel.getWidth(), 46);
    EXPECT_EQ (wheel.getHeight(), 46);
    EXPECT_FALSE (wheel.isVisible());
    EXPECT_FALSE (wheel.getWantsKeyboardFocus());
    EXPECT_EQ (wheel.getCount(), 1);
    EXPECT_EQ (wheel.getIndex(), 0);
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 0);
}

TEST_F (CogWheelTest, SetIndexTurnsToTheDetentAndNotifiesOnRequest)
{
    wheel.setCount (5);
    wheel.onChange = [this] (int i) { changes.push_back (i); };

    // The bool decides whether onChange fires, so only the first call reports.
    wheel.setIndex (2, true);
    // Index 9 is clamped to 4, the last of 5 detents.
    wheel.setIndex (9, false);
    EXPECT_EQ (changes, std::vector<int> { 2 });
    EXPECT_EQ (wheel.getIndex(), 4);
    // The angle has not moved yet because no tick has started the turn.
    EXPECT_FLOAT_EQ (wheel.getAngle(), 0);

    // Ticks fall at 0, 70 and 140 ms of the 140 ms turn: midway the angle lies between 0 and its
    // target of 4 · 30 = 120, and at the end it equals 120.
    wheel.advanceAnimations (clock);
    wheel.advanceAnimations (clock + 70);
    EXPECT_GT (wheel.getAngle(), 0);
    EXPECT_LT (wheel.getAngle(), 120);
    wheel.advanceAnimations (clock + 140);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 120);

    // A new count jumps without animating or notifying.
    wheel.setCount (3);
    // Shrinking to 3 detents clamps index 4 to 2 and sets the angle straight to 2 · 30 = 60.
    EXPECT_EQ (wheel.getIndex(), 2);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 60);
    // A count below 1 is stored as 1.
    wheel.setCount (0);
    EXPECT_EQ (wheel.getCount(), 1);
    EXPECT_EQ (changes.size(), 1u);
}

TEST_F (CogWheelTest, WrapModeTurnsTheShortWayFromTheLastDetent)
{
    wheel.setCount (12);
    wheel.setWrapMode (CogWheel::wrap);
    // The silent setter places the angle on 11 · 30 = 330 with no turn to run.
    wheel.setIndexSilently (11);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 330);

    // Index 12 wraps to 0, and the turn targets 360 rather than 0: 30 degrees forward instead of
    // 330 back.
    wheel.setIndex (12, false);
    EXPECT_EQ (wheel.getIndex(), 0);
    finishAnimations();
    EXPECT_FLOAT_EQ (wheel.getAngle(), 360);

    // Back to clamp: the angle is reset to index · 30.
    wheel.setWrapMode (CogWheel::clamp);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 0);
}

TEST_F (CogWheelTest, DragTurnsFasterThanThePointerAndClampsAtTheEnds)
{
    wheel.setCount (5);
    wheel.onChange = [this] (int i) { changes.push_back (i); };

    // A quarter turn of the pointer moves the wheel 90 · 1.2042773 = 108.4 degrees: detent 4.
    wheel.mouseDown (mouseAt (wheel, ringPoint (0)));
    // A press on the ring with more than one detent starts a drag.
    EXPECT_TRUE (wheel.isDragging());
    wheel.mouseDrag (mouseAt (wheel, ringPoint (90), ringPoint (0), true));
    // While dragging, 108.4 / 30 = 3.61 rounds to detent 4.
    EXPECT_NEAR (wheel.getAngle(), 108.384957f, 1.0e-3f);
    EXPECT_EQ (wheel.getIndex(), 4);

    // On past the last detent the angle holds at 120.
    wheel.mouseDrag (mouseAt (wheel, ringPoint (180), ringPoint (0), true));
    EXPECT_FLOAT_EQ (wheel.getAngle(), 120);
    // Across the whole gesture onChange fired exactly once, with 4.
    wheel.mouseUp (mouseAt (wheel, ringPoint (180)));
    EXPECT_FALSE (wheel.isDragging());
    EXPECT_EQ (changes, std::vector<int> { 4 });

    // Backwards past the first detent holds at 0.
    dragAround (90, -270);
    // The pointer travels a full turn backwards, far more than the 120 degrees down to 0, so the
    // angle stops at 0, index 0 is reached and reported.
    EXPECT_FLOAT_EQ (wheel.getAngle(), 0);
    EXPECT_EQ (wheel.getIndex(), 0);
    EXPECT_EQ (changes.back(), 0);
}

TEST_F (CogWheelTest, DragInWrapModeKeepsCountingAndWrapsTheIndex)
{
    wheel.setCount (12);
    wheel.setWrapMode (CogWheel::wrap);

    // A full turn of the pointer is 433.5 degrees: detent 14, which is 2.
    dragAround (0, 360);
    // The drags fall at 90, 180, 270 and 360. 360 · 1.2042773 = 433.5, and 433.5 / 30 = 14.45
    // rounds to detent 14, which wraps to 14 - 12 = 2. Release snaps to 14 · 30 = 420, not 60, so
    // the angle keeps counting past a full turn.
    EXPECT_EQ (wheel.getIndex(), 2);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 420);

    // Flipped, the same pointer travel turns the other way: 420 - 108.4 = 311.6, detent 10.
    wheel.setFlipped (1);
    // The flipped drag is a quarter turn from 420. On release, 311.6 snaps to detent 10, angle
    // 300.
    dragAround (0, 90);
    EXPECT_EQ (wheel.getIndex(), 10);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 300);
}

TEST_F (CogWheelTest, ReleaseSnapsToTheNearestDetent)
{
    wheel.setCount (12);
    // 20 degrees of pointer travel: 24.1 degrees, detent 1, released on 30.
    wheel.mouseDown (mouseAt (wheel, ringPoint (0)));
    // 20 · 1.2042773 = 24.1, and 24.1 / 30 = 0.80 rounds to detent 1 during the drag. The release
    // sets the angle to 30 at once, with no tick in between.
    wheel.mouseDrag (mouseAt (wheel, ringPoint (20), ringPoint (0), true));
    EXPECT_EQ (wheel.getIndex(), 1);
    wheel.mouseUp (mouseAt (wheel, ringPoint (20)));
    EXPECT_FLOAT_EQ (wheel.getAngle(), 30);
}

TEST_F (CogWheelTest, MouseWheelAccumulatesUntilAStepAndStopsAtTheEnd)
{
    wheel.setCount (3);
    wheel.onChange = [this] (int i) { changes.push_back (i); };

    // Negative deltas raise the index, and they add up before a step happens: -0.02 alone leaves
    // index 0, and the sum -0.03 moves to 1.
    wheel.mouseWheelMove (mouseAt (wheel, {}), wheelDelta (-0.02f));
    EXPECT_EQ (wheel.getIndex(), 0);
    wheel.mouseWheelMove (mouseAt (wheel, {}), wheelDelta (-0.01f));
    EXPECT_EQ (wheel.getIndex(), 1);

    // Each 0.048828125 of scroll is one detent. Two steps from 1 would reach 3, which clamps to
    // the last detent 2.
    wheel.scrollBy (-2.0f * 0.048828125f);
    EXPECT_EQ (wheel.getIndex(), 2);
    EXPECT_EQ (changes, (std::vector<int> { 1, 2 }));

    // Travel past the end is consumed: the way back starts at once.
    wheel.scrollBy (-5.0f * 0.048828125f);
    // Five steps past the end leave no debt behind, so the single step that follows moves 2 back
    // to 1.
    EXPECT_EQ (wheel.getIndex(), 2);
    wheel.scrollBy (0.048828125f);
    EXPECT_EQ (wheel.getIndex(), 1);
    EXPECT_EQ (changes, (std::vector<int> { 1, 2, 1 }));

    wheel.setWrapMode (CogWheel::wrap);
    // With the wrap mode set, two steps from 1 pass detent 2 and wrap to 0.
    wheel.scrollBy (-2.0f * 0.048828125f);
    EXPECT_EQ (wheel.getIndex(), 0);
}

TEST_F (CogWheelTest, SingleDetentIgnoresPressesAndTheWheelButReportsHover)
{
    int activity = 0;
    wheel.onActivity = [&] { ++activity; };

    // With a single detent, a press starts no drag, and scrolling neither moves the index nor
    // reports activity.
    wheel.mouseDown (mouseAt (wheel, ringPoint (0)));
    EXPECT_FALSE (wheel.isDragging());
    wheel.scrollBy (-1.0f);
    EXPECT_EQ (wheel.getIndex(), 0);
    EXPECT_EQ (activity, 0);

    // Enter and exit still call onActivity, once each.
    wheel.mouseEnter (mouseAt (wheel, ringPoint (0)));
    wheel.mouseExit (mouseAt (wheel, ringPoint (0)));
    EXPECT_EQ (activity, 2);

    // With two detents the press and the release each report, taking activity from 2 to 4.
    wheel.setCount (2);
    wheel.mouseDown (mouseAt (wheel, ringPoint (0)));
    wheel.mouseUp (mouseAt (wheel, ringPoint (0)));
    EXPECT_EQ (activity, 4);
}

TEST_F (CogWheelTest, TakesClicksOnItsRingOnlyWhileShown)
{
    // While hidden, even the ring point 18 px right of the centre (23, 23) is not hit.
    EXPECT_FALSE (wheel.hitTest (23 + 18, 23));
    showFully();

    // Once shown, hits lie 13 to 23 px from the centre, edges included. 18, 23 and 13 hit, while
    // 12, the centre and the corner (45, 45), about 31 px out, miss.
    EXPECT_TRUE (wheel.hitTest (23 + 18, 23));
    EXPECT_TRUE (wheel.hitTest (23 + 23, 23));
    EXPECT_TRUE (wheel.hitTest (23, 23 - 13));
    EXPECT_FALSE (wheel.hitTest (23 + 12, 23));
    EXPECT_FALSE (wheel.hitTest (23, 23));
    EXPECT_FALSE (wheel.hitTest (45, 45));

    // With a label to the right, the label area past the 46 px body at x 56 takes no clicks.
    wheel.setLabel ("Dark");
    wheel.setAnchor ({ 100, 100 });
    EXPECT_FALSE (wheel.hitTest (46 + 10, 23));
}

TEST_F (CogWheelTest, LabelGrowsTheBoundsAwayFromTheAnchoredCentre)
{
    wheel.setAnchor ({ 100, 100 });
    // The 46 px body is centred on the anchor: 100 - 23 = 77.
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (77, 77, 46, 46));

    wheel.setLabel ("System");
    // labelWidthExtent includes an 8 px gap before the text, so w is the text width alone.
    const auto w = wheel.labelWidthExtent() - 8;
    ASSERT_GT (w, 20);
    EXPECT_EQ (wheel.labelHeightExtent(), 0);
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (77, 77, 46 + w + 8, 46));

    wheel.setFlipped (1);
    // Flipped, the label moves to the left. The bounds grow leftwards by w + 8 and the wheel
    // centre moves to w + 8 + 23 inside them, so the wheel stays over the anchor.
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (77 - w - 8, 77, 46 + w + 8, 46));
    EXPECT_EQ (wheel.getWheelCentre(), juce::Point<float> ((float) (w + 8 + 23), 23));

    wheel.setLabelPlacement (CogWheel::above);
    EXPECT_EQ (wheel.labelWidthExtent(), 0);
    // Above, the label adds 13 px plus the 8 px gap, 21 px in all. The bounds grow upwards and the
    // centre moves down to 21 + 23.
    EXPECT_EQ (wheel.labelHeightExtent(), 13 + 8);
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (77, 77 - 21, 46, 46 + 21));
    EXPECT_EQ (wheel.getWheelCentre(), juce::Point<float> (23, 21 + 23));

    wheel.setLabelPlacement (CogWheel::below);
    // Below, the bounds grow downwards and the top stays at 77.
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (77, 77, 46, 46 + 21));

    // An empty label removes the extent and restores the bare body.
    wheel.setLabel ({});
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (77, 77, 46, 46));
}

TEST_F (CogWheelTest, FadesInAndOutAndHidesAtTheEnd)
{
    wheel.setShown (true);
    // Showing makes the component visible at once, before any alpha change.
    EXPECT_TRUE (wheel.isVisible());
    // Ticks fall at 0, 60 and 120 ms of the 120 ms fade-in: midway the alpha is strictly between 0
    // and 1, and at the end it is 1.
    wheel.advanceAnimations (clock);
    wheel.advanceAnimations (clock + 60);
    EXPECT_GT (wheel.getAlpha(), 0.1f);
    EXPECT_LT (wheel.getAlpha(), 0.9f);
    wheel.advanceAnimations (clock + 120);
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 1);

    // The fade-out starts on the tick at +200. At +260 it is under way and the wheel is still
    // visible; at +330 it is past its 120 ms end, alpha is 0 and the component is hidden.
    wheel.setShown (false);
    wheel.advanceAnimations (clock + 200);
    wheel.advanceAnimations (clock + 260);
    EXPECT_TRUE (wheel.isVisible());
    EXPECT_LT (wheel.getAlpha(), 1);
    wheel.advanceAnimations (clock + 330);
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 0);
    EXPECT_FALSE (wheel.isVisible());

    // Unchanged after a fade has run: nothing starts.
    wheel.setShown (false);
    // A second hide after the fade-out has ended keeps the wheel hidden.
    EXPECT_FALSE (wheel.isVisible());
}

TEST_F (CogWheelTest, ShowingAgainBeforeTheFadeOutRanKeepsTheWheelShown)
{
    showFully();
    // Hiding and showing again at once, with no tick in between, leaves alpha at 1 on every later
    // tick and the wheel visible.
    wheel.setShown (false);
    wheel.setShown (true);

    wheel.advanceAnimations (clock + 10);
    wheel.advanceAnimations (clock + 70);
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 1);
    wheel.advanceAnimations (clock + 500);
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 1);
    EXPECT_TRUE (wheel.isVisible());
}

TEST_F (CogWheelTest, TurningBackBeforeTheTurnRanEndsOnTheIndexDetent)
{
    wheel.setCount (5);
    // Both calls come before any tick, so the turn towards 90 never runs and the wheel ends on
    // detent 0 at angle 0.
    wheel.setIndex (3, false);
    wheel.setIndex (0, false);

    finishAnimations();
    EXPECT_EQ (wheel.getIndex(), 0);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 0);
}

TEST_F (CogWheelTest, PressDuringATurnSettlesOnTheIndexDetent)
{
    wheel.setCount (5);
    wheel.setIndex (3, false);
    // 25 ms into the 140 ms turn towards 90 the angle is partway. A plain press and release then
    // leaves index 3, with the angle set to its detent at 90 without further ticks.
    wheel.advanceAnimations (clock);
    wheel.advanceAnimations (clock + 25);
    ASSERT_GT (wheel.getAngle(), 15);
    ASSERT_LT (wheel.getAngle(), 75);

    wheel.mouseDown (mouseAt (wheel, ringPoint (0)));
    wheel.mouseUp (mouseAt (wheel, ringPoint (0)));
    EXPECT_EQ (wheel.getIndex(), 3);
    EXPECT_FLOAT_EQ (wheel.getAngle(), 90);
}

TEST_F (CogWheelTest, WithoutAnIconNothingIsPaintedNotEvenTheLabel)
{
    wheel.setLabel ("Light");
    wheel.setAnchor ({ 23, 23 });
    showFully();

    // The image starts transparent. With no icon factory set every pixel must stay at alpha 0,
    // even though a label was given.
    juce::Image image (juce::Image::ARGB, wheel.getWidth(), wheel.getHeight(), true);
    {
        juce::Graphics g (image);
        wheel.paint (g);
    }

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F (CogWheelTest, HalfFadedWheelPaintsIconAndLabelHalfTransparent)
{
    int factoryCalls = 0;
    // The factory receives the tint colour; after the paint it has run exactly once.
    wheel.setIconFactory ([&] (juce::Colour c) { ++factoryCalls; return squareIcon (c); });
    wheel.setLabel ("Dark");
    wheel.setAnchor ({ 23, 23 });

    // 60 ms into the 120 ms fade, the alpha is checked to lie between 0.3 and 0.7 before painting.
    wheel.setShown (true);
    wheel.advanceAnimations (clock);
    wheel.advanceAnimations (clock + 60);
    const auto alpha = wheel.getAlpha();
    ASSERT_GT (alpha, 0.3f);
    ASSERT_LT (alpha, 0.7f);

    juce::Image image (juce::Image::ARGB, wheel.getWidth(), wheel.getHeight(), true);
    {
        juce::Graphics g (image);
        wheel.paint (g);
    }

    EXPECT_EQ (factoryCalls, 1);
    // The square icon covers the centre pixel, so that pixel's alpha is the fade alpha times the
    // idle tint's own alpha, times 255. At fade 0.5 with an opaque tint that is about 127.
    const auto expected = alpha * Theme::wheelTintIdle().getFloatAlpha() * 255.0f;
    EXPECT_NEAR (image.getPixelAt (23, 23).getAlpha(), expected, 3.0f);

    // Label pixels lie right of the 46 px body and its 8 px gap. Their peak alpha must be above 0
    // but no more than fade alpha × 255, plus rounding.
    int labelMax = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 46 + 8; x < image.getWidth(); ++x)
            labelMax = std::max (labelMax, (int) image.getPixelAt (x, y).getAlpha());

    EXPECT_GT (labelMax, 0);
    EXPECT_LE (labelMax, alpha * 255.0f + 3.0f);
}

TEST_F (CogWheelTest, PointerOverTheDiscTintsTheIconActive)
{
    // The wheel sits in a real window so the desktop pointer position reaches it; the test waits
    // until it is showing before moving the pointer.
    juce::Component host;
    host.setSize (200, 200);
    host.addChildComponent (wheel);
    wheel.setAnchor ({ 100, 100 });
    showFully();
    rackhold::test::TestWindow window (host);
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return wheel.isShowing(); }, 5000));

    const auto centre = wheel.localPointToGlobal (wheel.getWheelCentre());

    // In the hole still counts: the whole disc lights the icon.
    juce::Desktop::setMousePosition (centre.roundToInt());
    // Placing the pointer exactly on the centre means even the hole in the ring counts as over the
    // wheel.
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return wheel.isPointerOver(); }, 5000));
    // Over the disc the tint is the active one.
    EXPECT_EQ (wheel.currentTint(), Theme::wheelTintActive());

    // 40 px right of the centre lies outside the 23 px disc, so the tint returns to idle.
    juce::Desktop::setMousePosition ((centre + juce::Point<float> (40, 0)).roundToInt());
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return ! wheel.isPointerOver(); }, 5000));
    EXPECT_EQ (wheel.currentTint(), Theme::wheelTintIdle());

    // Faded out, the pointer over the disc does not count.
    juce::Desktop::setMousePosition (centre.roundToInt());
    // The pointer is over the disc again; after this only the fade-out to hidden clears
    // isPointerOver.
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return wheel.isPointerOver(); }, 5000));
    wheel.setShown (false);
    finishAnimations();
    EXPECT_FALSE (wheel.isPointerOver());
}

TEST_F (CogWheelTest, FadeAndTurnFollowTheirDurationsAndEasings)
{
    // A quarter of the way through, each value sits where its easing puts it: this pins both the
    // duration (120 ms fade, 140 ms turn) and the curve (ease-in-out fade, ease-out turn).
    const auto fadeCurve = juce::Easings::createEaseInOut();
    // The curves are sampled at fixed fractions, so a change to either duration or easing moves
    // the sampled value away from the expectation.
    const auto turnCurve = juce::Easings::createEaseOut();

    wheel.setShown (true);
    wheel.advanceAnimations (clock);
    // 30 and 90 ms are the quarter and three-quarter points of the 120 ms fade.
    wheel.advanceAnimations (clock + 30);
    EXPECT_NEAR (wheel.getAlpha(), fadeCurve (0.25f), 1.0e-4f);
    wheel.advanceAnimations (clock + 90);
    EXPECT_NEAR (wheel.getAlpha(), fadeCurve (0.75f), 1.0e-4f);
    // Ends the fade and moves the clock on, so the turn's timeline starts fresh at the next tick.
    finishAnimations();

    wheel.setCount (5);
    wheel.setIndex (3, false);
    wheel.advanceAnimations (clock);
    // 35 and 105 ms are the quarter and three-quarter points of the 140 ms turn from 0 to 90.
    wheel.advanceAnimations (clock + 35);
    EXPECT_NEAR (wheel.getAngle(), 90.0f * turnCurve (0.25f), 1.0e-3f);
    wheel.advanceAnimations (clock + 105);
    EXPECT_NEAR (wheel.getAngle(), 90.0f * turnCurve (0.75f), 1.0e-3f);
}
