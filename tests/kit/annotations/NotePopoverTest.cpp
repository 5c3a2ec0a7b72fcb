#include <gtest/gtest.h>
#include "app/ViewPixels.h"
#include "kit/TestWindow.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/NotePopover.h"
#include "support/MessageLoop.h"

namespace
{
    template <typename ChildType>
    ChildType& childOf (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<ChildType*> (child))
                return *typed;

        throw std::runtime_error ("child missing");
    }

    juce::TextEditor& editorOf (NotePopover& popover)       { return childOf<juce::TextEditor> (popover); }
    juce::DrawableButton& closeOf (NotePopover& popover)    { return childOf<juce::DrawableButton> (popover); }

    const juce::Rectangle<int> screenArea { 0, 0, 800, 600 };
    const juce::Point<int> anchor { 300, 400 };

    /** Notes the order in which the pop-over reports. */
    struct Reports
    {
        explicit Reports (NotePopover& popover)
        {
            popover.onHidden = [this] { events.add ("hidden"); };
            popover.onDismissed = [this] { events.add ("dismissed"); };
        }

        juce::StringArray events;
    };

    struct CountingModelListener : AnnotationModel::Listener
    {
        void annotationModelChanged() override { ++calls; }
        int calls = 0;
    };

    /** Runs the message loop until everything posted so far has been delivered. */
    void deliverPostedMessages()
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        ASSERT_TRUE (rackhold::test::runLoopUntil ([delivered] { return *delivered; }));
    }

    /** A window holding a pop-over and another component that takes the keyboard focus. */
    struct FocusHost : juce::Component
    {
        FocusHost()
        {
            setSize (800, 600);
            other.setBounds (10, 10, 100, 24);
            addAndMakeVisible (other);
            addChildComponent (popover);
        }

        /** Shows the pop-over for the record and waits until its editor has the focus. */
        template <typename Record>
        bool showFocused (void (NotePopover::*show) (Record*, juce::Point<int>, const juce::Rectangle<int>&), Record& record)
        {
            (popover.*show) (&record, anchor, getLocalBounds());
            return rackhold::test::runLoopUntil ([this] { return editorOf (popover).hasKeyboardFocus (false); });
        }

        juce::TextEditor other;
        NotePopover popover;
    };

    class NotePopoverTest : public rackhold::test::ThemeFixture {};
}

TEST_F (NotePopoverTest, StartsHiddenWithItsFixedLayout)
{
    NotePopover popover;

    EXPECT_FALSE (popover.isVisible());
    EXPECT_TRUE (popover.getTitle().isEmpty());
    EXPECT_EQ (popover.getBounds(), juce::Rectangle<int> (0, 0, 248, 188));
    EXPECT_EQ (popover.getPanelBounds(), juce::Rectangle<int> (14, 14, 220, 160));
    bool clicks = false, childClicks = false;
    popover.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    EXPECT_FALSE (popover.getWantsKeyboardFocus());

    auto& close = closeOf (popover);
    EXPECT_EQ (close.getName(), "Close");
    EXPECT_EQ (close.getStyle(), juce::DrawableButton::ImageFitted);
    EXPECT_EQ (close.getEdgeIndent(), 5);
    EXPECT_FALSE (close.getWantsKeyboardFocus());
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (204, 22, 22, 22));

    auto& editor = editorOf (popover);
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.getReturnKeyStartsNewLine());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (22, 48, 204, 118));
    EXPECT_EQ (editor.getFont().getHeight(), 13.0f);
}

TEST_F (NotePopoverTest, TitleNamesTheRecordAndTheEditorHoldsItsNote)
{
    Measurement measurement;
    measurement.freq = 440.7f;
    measurement.note = "kick";

    const auto band = [] (Band::Type type, float v1, float v2)
    {
        Band b;
        b.type = type;
        b.value1 = v1;
        b.value2 = v2;
        b.note = "band note";
        return b;
    };
    auto levelBand = band (Band::Type::volume, -12.4f, 3.6f);
    auto narrowBand = band (Band::Type::frequency, 1000.0f, 1000.005f);
    auto wideBand = band (Band::Type::frequency, 200.0f, 5000.0f);

    Stroke stroke;
    stroke.points = { juce::Point<float> (2500.0f, 0.0f), juce::Point<float> (100.0f, -3.0f) };
    stroke.note = "ridge";
    Stroke pointless;

    Snapshot snapshot;
    snapshot.note = "mix A";

    NotePopover popover;
    const struct { std::function<void()> show; const char* title; juce::String note; } cases[] = {
        { [&] { popover.showForMeasurement (&measurement, anchor, screenArea); }, "440 Hz", measurement.note },
        { [&] { popover.showForBand (&levelBand, anchor, screenArea); }, "-12 - 4 dB", levelBand.note },
        { [&] { popover.showForBand (&narrowBand, anchor, screenArea); }, "1.0k Hz", narrowBand.note },
        { [&] { popover.showForBand (&wideBand, anchor, screenArea); }, "200 Hz - 5.0k Hz", wideBand.note },
        { [&] { popover.showForStroke (&stroke, anchor, screenArea); }, "100 Hz - 2.5k Hz", stroke.note },
        { [&] { popover.showForStroke (&pointless, anchor, screenArea); }, "", pointless.note },
        { [&] { popover.showForSnapshot (&snapshot, anchor, screenArea); }, "Snapshot", snapshot.note },
    };

    for (const auto& c : cases)
    {
        c.show();
        EXPECT_TRUE (popover.isVisible()) << c.title;
        EXPECT_EQ (popover.getTitle(), juce::String (c.title));
        EXPECT_EQ (editorOf (popover).getText(), c.note) << c.title;
    }

    // Setting the editor's text is no edit: no record took another's note.
    deliverPostedMessages();
    EXPECT_EQ (measurement.note, "kick");
    EXPECT_EQ (stroke.note, "ridge");
    EXPECT_EQ (snapshot.note, "mix A");
    EXPECT_EQ (pointless.note, "");
}

TEST_F (NotePopoverTest, NullRecordsAreIgnored)
{
    NotePopover popover;
    Reports reports (popover);

    popover.showForMeasurement (nullptr, anchor, screenArea);
    popover.showForBand (nullptr, anchor, screenArea);
    popover.showForStroke (nullptr, anchor, screenArea);
    popover.showForSnapshot (nullptr, anchor, screenArea);

    EXPECT_FALSE (popover.isVisible());
    EXPECT_TRUE (popover.getTitle().isEmpty());
    EXPECT_EQ (popover.getPosition(), juce::Point<int>());
    EXPECT_TRUE (reports.events.isEmpty());
}

TEST_F (NotePopoverTest, PlacementKeepsTheCardAboveTheAnchorAndInsideTheArea)
{
    const struct { juce::Point<int> anchor; juce::Rectangle<int> area; juce::Point<int> topLeft; } cases[] = {
        { { 300, 400 }, screenArea, { 176, 214 } },           // centred, 12 px above
        { { 300, 100 }, screenArea, { 176, 98 } },            // no room above: below the anchor
        { { 790, 400 }, screenArea, { 564, 214 } },           // the card's right edge at 798
        { { 5, 590 }, screenArea, { -12, 404 } },             // left and bottom limits
        { { 400, 300 }, { 100, 50, 600, 400 }, { 276, 114 } },
        { { 50, 50 }, { 0, 0, 100, 100 }, { -12, -76 } },     // too small: the upper limits win
    };

    NotePopover popover;

    for (const auto& c : cases)
    {
        popover.placeNear (c.anchor, c.area);
        EXPECT_EQ (popover.getBounds(), juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, 248, 188)) << c.anchor.toString();

        Snapshot snapshot;
        popover.showForSnapshot (&snapshot, c.anchor, c.area);
        EXPECT_EQ (popover.getPosition(), c.topLeft) << c.anchor.toString();
        popover.hide();
    }
}

TEST_F (NotePopoverTest, EveryEditGoesStraightIntoTheNoteWithoutTellingTheDocument)
{
    AnnotationModel model;
    CountingModelListener listener;
    model.addListener (&listener);
    auto* band = model.bands.add (new Band());
    band->note = "wide";
    auto* measurement = model.measurements.add (new Measurement());

    NotePopover popover;
    popover.showForBand (band, anchor, screenArea);
    auto& editor = editorOf (popover);
    editor.moveCaretToEnd();

    editor.insertTextAtCaret (" open");
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return band->note == "wide open"; }));
    editor.insertTextAtCaret ("\nair");
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return band->note == "wide open\nair"; }));

    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (model.undoStates.size(), 0);
    EXPECT_TRUE (measurement->note.isEmpty());

    // After hiding, the editor is tied to no record any more.
    popover.hide();
    editor.insertTextAtCaret ("!");
    deliverPostedMessages();
    EXPECT_EQ (band->note, "wide open\nair");
    EXPECT_EQ (editor.getText(), "wide open\nair!");
    EXPECT_EQ (popover.getTitle(), "100 Hz - 200 Hz");
    model.removeListener (&listener);
}

TEST_F (NotePopoverTest, KeystrokesNotYetDeliveredReachTheNoteWhateverClosesThePopover)
{
    // The editor reports a change from the message loop, after the keystroke: the pop-over may
    // close before that report arrives.
    const struct { const char* path; std::function<void (FocusHost&, Snapshot&)> close; } cases[] = {
        { "host hides it", [] (FocusHost& h, Snapshot&) { h.popover.hide(); } },
        { "dismissed", [] (FocusHost& h, Snapshot&) { h.popover.dismiss(); } },
        { "close button", [] (FocusHost& h, Snapshot&) { closeOf (h.popover).onClick(); } },   // as a click calls it
        { "Escape", [] (FocusHost& h, Snapshot&) { editorOf (h.popover).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "focus leaves", [] (FocusHost& h, Snapshot&) { h.other.grabKeyboardFocus(); } },
        { "another record shown", [] (FocusHost& h, Snapshot& other) { h.popover.showForSnapshot (&other, anchor, h.getLocalBounds()); } },
    };

    for (const auto& c : cases)
    {
        Measurement measurement;
        measurement.note = "kick";
        Snapshot otherRecord;
        FocusHost host;
        rackhold::test::TestWindow window (host);
        ASSERT_TRUE (host.showFocused (&NotePopover::showForMeasurement, measurement)) << c.path;

        auto& editor = editorOf (host.popover);
        editor.moveCaretToEnd();

        for (auto character : juce::String (" drum"))
            editor.keyPressed (juce::KeyPress (character, 0, character));

        c.close (host, otherRecord);
        ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return ! host.popover.isShowingMeasurement (measurement.id); })) << c.path;
        deliverPostedMessages();

        EXPECT_EQ (measurement.note, "kick drum") << c.path;
        EXPECT_TRUE (otherRecord.note.isEmpty()) << c.path;
    }
}

TEST_F (NotePopoverTest, HideAndDismissReportInOrderAndOnlyWhenItWasShowing)
{
    const struct { bool shown; bool dismissing; juce::StringArray events; } cases[] = {
        { false, false, {} },
        { false, true, { "dismissed" } },
        { true, false, { "hidden" } },
        { true, true, { "hidden", "dismissed" } },
    };

    for (const auto& c : cases)
    {
        NotePopover popover;
        Reports reports (popover);
        Measurement measurement;

        if (c.shown)
            popover.showForMeasurement (&measurement, anchor, screenArea);

        EXPECT_EQ (popover.isShowingMeasurement (measurement.id), c.shown);
        c.dismissing ? popover.dismiss() : popover.hide();

        EXPECT_EQ (reports.events, c.events) << c.shown << c.dismissing;
        EXPECT_FALSE (popover.isVisible());
        EXPECT_FALSE (popover.isShowingMeasurement (measurement.id));
    }
}

TEST_F (NotePopoverTest, IsShowingAnswersOnlyForTheRecordBeingEdited)
{
    AnnotationModel model;
    auto* band = model.bands.add (new Band());
    auto* otherBand = model.bands.add (new Band());
    Measurement measurement;
    Stroke stroke;
    Snapshot snapshot;

    NotePopover popover;
    popover.showForBand (band, anchor, screenArea);

    EXPECT_TRUE (popover.isShowingBand (band->id));
    EXPECT_FALSE (popover.isShowingBand (otherBand->id));
    EXPECT_FALSE (popover.isShowingBand (juce::Uuid::null()));
    EXPECT_FALSE (popover.isShowingMeasurement (band->id));
    EXPECT_FALSE (popover.isShowingStroke (band->id));
    EXPECT_FALSE (popover.isShowingSnapshot (band->id));

    // Showing again while visible switches the record.
    popover.showForStroke (&stroke, anchor, screenArea);
    EXPECT_FALSE (popover.isShowingBand (band->id));
    EXPECT_TRUE (popover.isShowingStroke (stroke.id));
    popover.showForSnapshot (&snapshot, anchor, screenArea);
    EXPECT_TRUE (popover.isShowingSnapshot (snapshot.id));
    popover.showForMeasurement (&measurement, anchor, screenArea);
    EXPECT_TRUE (popover.isShowingMeasurement (measurement.id));
    EXPECT_FALSE (popover.isShowingSnapshot (snapshot.id));

    popover.dismiss();
    EXPECT_FALSE (popover.isShowingMeasurement (measurement.id));
}

TEST_F (NotePopoverTest, CloseButtonDismissesOnce)
{
    NotePopover popover;
    Reports reports (popover);
    Snapshot snapshot;
    popover.showForSnapshot (&snapshot, anchor, screenArea);

    closeOf (popover).triggerClick();
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return ! reports.events.isEmpty(); }));
    deliverPostedMessages();

    EXPECT_EQ (reports.events, juce::StringArray ({ "hidden", "dismissed" }));
    EXPECT_FALSE (popover.isVisible());
}

TEST_F (NotePopoverTest, EscapeDismissesOnceAndTheFollowingFocusCheckDoesNothing)
{
    FocusHost host;
    rackhold::test::TestWindow window (host);
    Reports reports (host.popover);
    Measurement measurement;

    ASSERT_TRUE (host.showFocused (&NotePopover::showForMeasurement, measurement));
    auto& editor = editorOf (host.popover);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return ! reports.events.isEmpty(); }));
    EXPECT_EQ (reports.events, juce::StringArray ({ "hidden", "dismissed" }));
    EXPECT_FALSE (editor.hasKeyboardFocus (false));

    deliverPostedMessages();
    EXPECT_EQ (reports.events, juce::StringArray ({ "hidden", "dismissed" }));
}

TEST_F (NotePopoverTest, FocusMovingElsewhereDismissesOnceButMovingWithinDoesNot)
{
    FocusHost host;
    rackhold::test::TestWindow window (host);
    Reports reports (host.popover);
    Stroke stroke;

    ASSERT_TRUE (host.showFocused (&NotePopover::showForStroke, stroke));
    auto& editor = editorOf (host.popover);

    // Focus lost and regained before the posted check runs: the pop-over stays.
    host.other.grabKeyboardFocus();
    editor.grabKeyboardFocus();
    deliverPostedMessages();
    EXPECT_TRUE (reports.events.isEmpty());
    EXPECT_TRUE (host.popover.isShowingStroke (stroke.id));

    host.other.grabKeyboardFocus();
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return ! reports.events.isEmpty(); }));
    deliverPostedMessages();
    EXPECT_EQ (reports.events, juce::StringArray ({ "hidden", "dismissed" }));
    EXPECT_TRUE (host.other.hasKeyboardFocus (false));
}

TEST_F (NotePopoverTest, APendingFocusCheckIsHarmlessAfterThePopoverIsGone)
{
    auto host = std::make_unique<FocusHost>();
    int reportsAfterDeletion = 0;
    {
        rackhold::test::TestWindow window (*host);
        Snapshot snapshot;
        ASSERT_TRUE (host->showFocused (&NotePopover::showForSnapshot, snapshot));

        host->other.grabKeyboardFocus();   // posts the check
        host->popover.onDismissed = [&] { ++reportsAfterDeletion; };
    }
    host.reset();

    deliverPostedMessages();
    EXPECT_EQ (reportsAfterDeletion, 0);
}

TEST_F (NotePopoverTest, PaintsShadowCardSeparatorAndTitle)
{
    Measurement measurement;
    measurement.freq = 12345.0f;
    NotePopover popover;
    popover.showForMeasurement (&measurement, anchor, screenArea);
    popover.setTopLeftPosition (0, 0);

    const auto image = rackhold::test::renderComponent (popover, "note-popover");
    const auto surface = Theme::surface (1.0f);

    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (120, 30), surface));     // card, beside the title
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);                                    // far corner: no shadow
    EXPECT_GT (image.getPixelAt (124, 177).getAlpha(), 0);                                // shadow below the card
    EXPECT_GT (image.getPixelAt (124, 177).getAlpha(), image.getPixelAt (124, 10).getAlpha()); // dropped downward
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (100, 45),
                                              surface.overlaidWith (Theme::separator())));

    const auto titleInk = [&image, surface]
    {
        int differing = 0;
        for (int y = 22; y < 44; ++y)
            for (int x = 22; x < 204; ++x)
                differing += image.getPixelAt (x, y) != surface ? 1 : 0;
        return differing;
    };
    EXPECT_GT (titleInk(), 20);

    Stroke pointless;
    popover.showForStroke (&pointless, anchor, screenArea);
    popover.setTopLeftPosition (0, 0);
    const auto untitled = rackhold::test::renderComponent (popover, "note-popover-untitled");
    for (int y = 22; y < 44; ++y)
        for (int x = 22; x < 204; ++x)
            ASSERT_TRUE (rackhold::test::coloursNear (untitled.getPixelAt (x, y), surface)) << x << "," << y;
    EXPECT_TRUE (rackhold::test::coloursNear (untitled.getPixelAt (100, 45), surface.overlaidWith (Theme::separator())));
}

TEST_F (NotePopoverTest, FollowsTheTheme)
{
    Theme::setMode (Theme::ThemeMode::dark);
    NotePopover popover;
    auto& editor = editorOf (popover);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), Theme::panelFill());
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colour (0x00000000));
    const auto darkShadow = rackhold::test::renderComponent (popover, "note-popover-dark").getPixelAt (124, 177);

    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), Theme::panelFill());
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), Theme::textPrimary());
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), Theme::accent());
    EXPECT_NE (Theme::darkPalette().panelFill, Theme::lightPalette().panelFill);

    // The lighter theme's shadow is fainter (0.20 against 0.30 of black).
    const auto lightShadow = rackhold::test::renderComponent (popover, "note-popover-light").getPixelAt (124, 177);
    EXPECT_LT (lightShadow.getAlpha(), darkShadow.getAlpha());
}
