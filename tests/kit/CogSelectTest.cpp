/*
 * Tests CogSelect, which drives a hidden selection wheel beside a LedToolButton. A click opens it,
 * a vertical drag or the mouse wheel turns it, and selected option ids are reported through
 * onChange. The fixture builds a 200 by 200 host with the button at (50, 60) and four labelled
 * options. press, dragTo and release either call the button's and then the selector's handlers
 * directly or, after showInWindow, send the events through a real window. Tests that wait for the
 * hide delay spin the message loop with runLoopUntil.
 */
#include <gtest/gtest.h>
#include "kit/CogSelect.h"
#include "support/MessageLoop.h"
#include "SyntheticMouse.h"
#include "TestWindow.h"
#include "ThemeFixture.h"

using rackhold::test::mouseAt;
using rackhold::test::wheelDelta;
using Option = CogSelect::Option;

namespace
{
    class CogSelectTest : public rackhold::test::ThemeFixture
    {
    protected:
        void SetUp() override
        {
            ThemeFixture::SetUp();
            host.setBounds (0, 0, 200, 200);
            host.addAndMakeVisible (button);
            button.setBounds (50, 60, 24, 24);
            select.setOptionLabels ({ "Low", "Mid", "High", "Max" });
            // The second argument is the child index given to the wheel; with only the button in
            // host, 1 puts the wheel in front of it.
            select.attach (host, 1);
            select.onChange = [this] (int id) { changes.push_back (id); };
        }

        /** Puts the host in a real window; from then on the mouse events go through it. */
        void showInWindow()
        {
            window = std::make_unique<rackhold::test::TestWindow> (host);
            ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return button.isShowing(); }, 5000));
        }

        // The framework hands an event to the button first, then to its mouse listeners. Called
        // directly, the button cannot see the pointer over it, so a drag always leaves it: only a
        // window gives a drag the click that follows.
        void press (float y)
        {
            // Kept so that later drags and the release can report the press point as the
            // mouse-down position.
            downY = y;

            // In a window, the event goes through the desktop; the last argument says whether the
            // button is held.
            if (window != nullptr)
                return rackhold::test::mouseThroughWindow (button, { 12, y }, true);

            const auto e = mouseAt (button, { 12, y });
            button.mouseDown (e);
            select.mouseDown (e);
        }

        void dragTo (float y)
        {
            if (window != nullptr)
                return rackhold::test::mouseThroughWindow (button, { 12, y }, true);

            const auto e = mouseAt (button, { 12, y }, { 12, downY }, true);
            static_cast<juce::Component&> (button).mouseDrag (e);
            select.mouseDrag (e);
        }

        void release (float y)
        {
            if (window != nullptr)
                return rackhold::test::mouseThroughWindow (button, { 12, y }, false);

            // The last argument records whether the pointer moved since the press, so a release at
            // the press point counts as a click.
            const auto e = mouseAt (button, { 12, y }, { 12, downY }, y != downY);
            button.mouseUp (e);
            select.mouseUp (e);
        }

        void click()
        {
            press (12);
            release (12);
        }

        juce::Component host;
        LedToolButton button { "pick" };
        // Declared after button, so it is built after the button and destroyed before it; its
        // destructor unhooks the button, as the lifetime test checks.
        CogSelect select { button, 4 };
        std::vector<int> changes;
        float downY = 0;
        // Declared last, so the window is destroyed first, before the host it shows.
        std::unique_ptr<rackhold::test::TestWindow> window;
    };
}

// A count of 0 still yields one option with id 0. optionsFromLabels numbers its options from 0,
// and indexOfId returns -1 for an unknown id.
TEST (CogSelectOptions, BuildsNumberedOptionsAndFindsIds)
{
    LedToolButton button ("b");
    CogSelect none (button, 0);
    ASSERT_EQ (none.getOptions().size(), 1);
    EXPECT_EQ (none.getOptions()[0].id, 0);
    EXPECT_EQ (none.getWheel().getCount(), 1);
    EXPECT_EQ (none.getSelectedId(), 0);

    const auto options = CogSelect::optionsFromLabels ({ "a", "b" });
    ASSERT_EQ (options.size(), 2);
    EXPECT_EQ (options[1].id, 1);
    EXPECT_EQ (options[1].label, "b");
    EXPECT_EQ (CogSelect::indexOfId (options, 1), 1);
    EXPECT_EQ (CogSelect::indexOfId (options, 7), -1);
}

TEST_F (CogSelectTest, AttachPlacesTheWheelHiddenOverTheButtonCentre)
{
    auto& wheel = select.getWheel();
    EXPECT_EQ (wheel.getParentComponent(), &host);
    EXPECT_FALSE (wheel.isVisible());
    EXPECT_EQ (host.getIndexOfChildComponent (&wheel), host.getNumChildComponents() - 1);
    // The wheel's centre lands on the button's centre: (50 + 12, 60 + 12) = (62, 72).
    EXPECT_EQ (wheel.getBounds().getTopLeft() + wheel.getWheelCentre().roundToInt(), juce::Point<int> (62, 72));
    EXPECT_EQ (wheel.getWheelCentre(), juce::Point<float> (23, 23));
    EXPECT_EQ (wheel.getCount(), 4);
    EXPECT_EQ (wheel.getLabel(), "Low");

    juce::Component other;
    LedToolButton b2 ("b2");
    other.addAndMakeVisible (b2);
    CogSelect behind (b2, 2);
    other.addAndMakeVisible (b2);
    // With index 0, the wheel is placed behind the other's existing children.
    behind.attach (other, 0);
    EXPECT_EQ (other.getIndexOfChildComponent (&behind.getWheel()), 0);
}

TEST_F (CogSelectTest, ClickOpensAndTheNextClickCloses)
{
    // A click toggles the open state, and only a turn reports a change, so open then close leaves
    // changes empty.
    click();
    EXPECT_TRUE (select.isOpen());
    EXPECT_TRUE (select.isShown());
    EXPECT_TRUE (select.getWheel().isShownTarget());
    EXPECT_TRUE (select.getWheel().isVisible());
    EXPECT_TRUE (button.isLit (false));

    click();
    EXPECT_FALSE (select.isOpen());
    EXPECT_FALSE (select.isShown());
    EXPECT_FALSE (select.getWheel().isShownTarget());
    EXPECT_FALSE (button.isLit (false));
    EXPECT_TRUE (changes.empty());
}

TEST_F (CogSelectTest, PressShowsTheWheelAndLightsTheButtonUntilRelease)
{
    // A press alone shows the wheel, lights the button and starts a drag; when the selector is not
    // open, the release hides both again.
    press (12);
    EXPECT_TRUE (select.isShown());
    EXPECT_TRUE (select.getWheel().isDragging());
    EXPECT_TRUE (button.isLit (false));

    dragTo (40);
    release (40);
    EXPECT_FALSE (select.isShown());
    EXPECT_FALSE (button.isLit (false));
}

TEST_F (CogSelectTest, SmallDragLeavesTheClickAndThreePixelsTurnTheWheel)
{
    showInWindow();

    // Two pixels: no turn, and the click is left to the button, which toggles the selector.
    press (12);
    dragTo (14);
    EXPECT_FALSE (button.suppressNextClick);
    EXPECT_EQ (select.getWheel().getAngle(), 0);
    release (14);
    EXPECT_TRUE (select.isOpen());
    EXPECT_TRUE (select.isShown());
    EXPECT_TRUE (button.isLit (false));

    press (12);
    dragTo (10);
    release (10);
    EXPECT_FALSE (select.isOpen());
    EXPECT_FALSE (select.isShown());

    // Counted from the press: 3 pixels are 9 degrees, 6 pixels cross half-way to detent 1; the
    // click that ends this press is swallowed, so the selector stays closed.
    press (12);
    dragTo (15);
    EXPECT_TRUE (button.suppressNextClick);
    EXPECT_FLOAT_EQ (select.getWheel().getAngle(), 9);
    EXPECT_TRUE (changes.empty());
    dragTo (18);
    EXPECT_EQ (changes, std::vector<int> { 1 });
    dragTo (22);
    EXPECT_FLOAT_EQ (select.getWheel().getAngle(), 30);
    // From the press at 12, y = 34 is 22 pixels, or 66 degrees, past the 45-degree midpoint to
    // detent 2, so id 2 is reported; the release snaps the wheel to 60 degrees.
    dragTo (34);
    EXPECT_EQ (changes, (std::vector<int> { 1, 2 }));
    release (34);

    EXPECT_FALSE (select.isOpen());
    EXPECT_FALSE (select.isShown());
    EXPECT_EQ (select.getSelectedIndex(), 2);
    EXPECT_FLOAT_EQ (select.getWheel().getAngle(), 60);
    EXPECT_EQ (select.getWheel().getLabel(), "High");
}

TEST_F (CogSelectTest, MouseWheelTurnsAndShowsTheWheelForTheHideDelay)
{
    int activity = 0;
    select.onActivity = [&] { ++activity; };

    // A small downward wheel step turns forward one option, to id 1, reports activity once and
    // shows the wheel until the hide delay passes.
    select.mouseWheelMove (mouseAt (button, { 12, 12 }), wheelDelta (-0.05f));
    EXPECT_EQ (activity, 1);
    EXPECT_EQ (changes, std::vector<int> { 1 });
    EXPECT_TRUE (select.isShown());
    EXPECT_TRUE (button.isLit (false));

    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return ! select.isShown(); }, 5000));
    EXPECT_FALSE (select.getWheel().isShownTarget());
    EXPECT_FALSE (button.isLit (false));

    // Open, the wheel stays when the delay runs out.
    click();
    select.flash();
    // runLoopUntil gives false when 500 ms pass with the wheel still shown.
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return ! select.isShown(); }, 500) == false);
    EXPECT_TRUE (select.getWheel().isShownTarget());

    select.close();
    EXPECT_FALSE (select.isOpen());
    EXPECT_FALSE (select.isShown());
}

TEST_F (CogSelectTest, FlashShowsTheWheelBriefly)
{
    select.flash();
    EXPECT_TRUE (select.isShown());
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return ! select.isShown(); }, 5000));
    EXPECT_FALSE (select.getWheel().isShownTarget());
}

TEST_F (CogSelectTest, SingleOptionShowsOnPressButDoesNotTurn)
{
    // An empty list still leaves one option with id 0. With one option, a drag neither turns the
    // wheel nor swallows the click, and the mouse wheel neither shows the wheel nor reports.
    select.setOptions ({});
    ASSERT_EQ (select.getOptions().size(), 1);
    EXPECT_EQ (select.getSelectedId(), 0);
    changes.clear();

    press (12);
    EXPECT_TRUE (select.isShown());
    EXPECT_TRUE (button.isLit (false));
    dragTo (60);
    EXPECT_FALSE (button.suppressNextClick);
    EXPECT_FLOAT_EQ (select.getWheel().getAngle(), 0);
    release (60);
    select.mouseWheelMove (mouseAt (button, { 12, 12 }), wheelDelta (-1.0f));
    EXPECT_FALSE (select.isShown());
    EXPECT_TRUE (changes.empty());
}

TEST_F (CogSelectTest, NewOptionsKeepTheSelectedIdOrTheOldIndex)
{
    select.select (2);
    EXPECT_EQ (changes, std::vector<int> { 2 });

    // The id stays selected; its index moved, which counts as a change.
    select.setOptions ({ Option { 7, "Seven" }, Option { 2, "Two" } });
    EXPECT_EQ (changes, (std::vector<int> { 2, 2 }));
    EXPECT_EQ (select.getSelectedIndex(), 1);
    EXPECT_EQ (select.getSelectedId(), 2);
    EXPECT_EQ (select.getWheel().getCount(), 2);
    EXPECT_EQ (select.getWheel().getLabel(), "Two");

    // With id 2 gone, the old index 1 is kept. Its id becomes 11, yet nothing is reported because
    // the index did not change.
    select.setOptions ({ Option { 10, "" }, Option { 11, "" }, Option { 12, "" } });
    EXPECT_EQ (select.getSelectedIndex(), 1);
    EXPECT_EQ (select.getSelectedId(), 11);
    EXPECT_EQ (changes.size(), 2u);

    // The index is clamped to the single option, which reports id 20.
    select.setOptions ({ Option { 20, "" } });
    EXPECT_EQ (select.getSelectedIndex(), 0);
    EXPECT_EQ (changes, (std::vector<int> { 2, 2, 20 }));

    // An unknown id, the already selected id and a negative index all report nothing.
    select.selectById (99);
    select.selectById (20);
    select.select (-5);
    EXPECT_EQ (changes.size(), 3u);
}

TEST_F (CogSelectTest, LabelIsTheSelectedOptionsOrTheTitle)
{
    select.setTitle ("Range");
    EXPECT_EQ (select.getWheel().getLabel(), "Low");

    // When every label is empty, the title is shown; when only some are empty, the selected
    // option's label is shown, even if it is empty.
    select.setOptions ({ Option { 0, "" }, Option { 1, "" } });
    EXPECT_EQ (select.getWheel().getLabel(), "Range");

    select.setOptions ({ Option { 0, "" }, Option { 1, "One" } });
    EXPECT_EQ (select.getWheel().getLabel(), "");
    select.select (1);
    EXPECT_EQ (select.getWheel().getLabel(), "One");
}

TEST_F (CogSelectTest, DraggingTheRingSelectsAndReportsActivity)
{
    int activity = 0;
    select.onActivity = [&] { ++activity; };
    auto& wheel = select.getWheel();
    const auto c = wheel.getWheelCentre();

    // The press is 18 pixels right of the centre and the drag ends 18 pixels below it: a quarter
    // turn, three 30-degree detents, so index 3 with id 3 is selected.
    wheel.mouseDown (mouseAt (wheel, c + juce::Point<float> (18, 0)));
    EXPECT_EQ (activity, 1);
    EXPECT_TRUE (select.isShown());
    wheel.mouseDrag (mouseAt (wheel, c + juce::Point<float> (0, 18), c + juce::Point<float> (18, 0), true));
    wheel.mouseUp (mouseAt (wheel, c + juce::Point<float> (0, 18)));
    EXPECT_EQ (changes, std::vector<int> { 3 });
    EXPECT_FALSE (select.isShown());
}

// Without a window the button is not showing, so reposition closes the selector.
TEST_F (CogSelectTest, RepositionClosesWhenTheButtonIsNotShowing)
{
    click();
    ASSERT_TRUE (select.isOpen());
    select.reposition();
    EXPECT_FALSE (select.isOpen());
    EXPECT_FALSE (select.isShown());
}

TEST_F (CogSelectTest, RepositionKeepsAShowingSelectorOpen)
{
    rackhold::test::TestWindow window (host);
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return button.isShowing(); }, 5000));

    click();
    button.setTopLeftPosition (100, 120);
    // The wheel follows the moved button: its centre is at (100 + 12, 120 + 12).
    select.reposition();
    EXPECT_TRUE (select.isOpen());
    const auto& wheel = select.getWheel();
    EXPECT_EQ (wheel.getPosition() + wheel.getWheelCentre().roundToInt(), juce::Point<int> (112, 132));

}

TEST (CogSelectLifetime, DestroyingAShownSelectorUnlightsAndUnhooksTheButton)
{
    juce::Component host;
    LedToolButton button ("b");
    host.addAndMakeVisible (button);
    button.setBounds (0, 0, 24, 24);
    int clicks = 0;

    {
        CogSelect select (button, 3);
        select.attach (host, 1);
        select.flash();
        ASSERT_TRUE (button.isLit (false));
    }

    // Destroying the selector unlights the button, clears its onClick and takes the wheel out of
    // the host, leaving only the button. A click afterwards reaches a newly set onClick.
    EXPECT_FALSE (button.isLit (false));
    EXPECT_EQ (button.onClick, nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 1);

    button.onClick = [&] { ++clicks; };
    button.mouseDown (mouseAt (button, { 12, 12 }));
    button.mouseUp (mouseAt (button, { 12, 12 }));
    EXPECT_EQ (clicks, 1);
}
