/*
 * Tests for the pop-over that edits the note of one record (measurement, band, stroke or snapshot)
 * of an AnnotationModel. They cover its fixed layout and titles, where it is placed, edits written
 * straight into the record's note, and how keystrokes the editor has not yet reported are
 * delivered however the pop-over closes. They also cover telling records apart by instance where
 * ids coincide, the order of its hidden and dismissed reports, dismissal on focus loss, and
 * painting. The second half drives real panels, bubbles and undo that remove records, and checks
 * that no other record receives a note. Most tests type, close the pop-over, then flush the
 * message loop with deliverPostedMessages before reading notes, because the editor reports its
 * changes from the loop.
 */
#include <new>
#include <tuple>
#include <gtest/gtest.h>
#include "app/ViewPixels.h"
#include "kit/SyntheticMouse.h"
#include "kit/TestWindow.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/AnnotationLayer.h"
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/LayersPanel.h"
#include "kit/annotations/MeasurementBubbleLayer.h"
#include "kit/annotations/NotePopover.h"
#include "kit/annotations/SnapshotsPanel.h"
#include "support/MessageLoop.h"

namespace
{
    // Searches only the direct children and returns the first one of that type. It throws instead
    // of returning null, so a missing child fails the test with an exception rather than a bad
    // dereference.
    template <typename ChildType>
    ChildType& childOf (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<ChildType*> (child))
                return *typed;

        throw std::runtime_error ("child missing");
    }

    // These rely on the pop-over's first TextEditor child and first DrawableButton child being its
    // note editor and its close button.
    juce::TextEditor& editorOf (NotePopover& popover)       { return childOf<juce::TextEditor> (popover); }
    juce::DrawableButton& closeOf (NotePopover& popover)    { return childOf<juce::DrawableButton> (popover); }

    // Most tests show the pop-over with this area and anchor; with the 248 by 188 card they place
    // it at top-left (176, 214).
    const juce::Rectangle<int> screenArea { 0, 0, 800, 600 };
    const juce::Point<int> anchor { 300, 400 };

    /** Notes the order in which the pop-over reports. */
    struct Reports
    {
        // The lambdas capture this, so a Reports must be declared after the pop-over it listens to
        // and must not be copied. Tests compare the whole event list, for example {"hidden",
        // "dismissed"}, to check both count and order.
        explicit Reports (NotePopover& popover)
        {
            popover.onHidden = [this] { events.add ("hidden"); };
            popover.onDismissed = [this] { events.add ("dismissed"); };
        }

        juce::StringArray events;
    };

    // Stays at zero when note edits bypass the model's change notification.
    struct CountingModelListener : AnnotationModel::Listener
    {
        void annotationModelChanged() override { ++calls; }
        int calls = 0;
    };

    /** A new record at the end of the document's array of its kind. */
    template <typename Record>
    Record& addTo (juce::OwnedArray<Record>& records, const juce::String& note = {})
    {
        // The OwnedArray owns the record, and the returned reference stays valid until the record
        // is removed from the array.
        auto* record = records.add (new Record());
        record->note = note;
        return *record;
    }

    /** Replaces the document with the one the XML text holds. */
    void readInto (AnnotationModel& model, const char* xmlText)
    {
        // ASSERT_NE returns from this void function on failure, so fromXml is never called on a
        // null parse result.
        const auto xml = juce::parseXML (juce::String (xmlText));
        ASSERT_NE (xml, nullptr) << xmlText;
        model.fromXml (*xml);
    }

    /** The notes of the document's measurements, in its order. */
    juce::String measurementNotes (const AnnotationModel& model)
    {
        juce::StringArray notes;

        // The notes are joined in array order with "|", so two measurements noted "a" and "b and
        // more" give "a|b and more".
        for (auto* measurement : model.measurements)
            notes.add (measurement->note);

        return notes.joinIntoString ("|");
    }

    /** Types the text into the editor key by key; the editor reports the change later. */
    void typeInto (juce::TextEditor& editor, const juce::String& text)
    {
        // Putting the caret at the end makes typing append: a note "kick" plus " drum" becomes
        // "kick drum".
        editor.moveCaretToEnd();

        for (auto character : text)
            editor.keyPressed (juce::KeyPress (character, 0, character));
    }

    /** Runs the message loop until everything posted so far has been delivered. */
    void deliverPostedMessages()
    {
        // The flag is shared so it outlives a runLoopUntil that gives up early. Messages are
        // delivered in the order they were posted, so the flag becomes true only after everything
        // queued before it has run.
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        ASSERT_TRUE (rackhold::test::runLoopUntil ([delivered] { return *delivered; }));
    }

    /** A window holding a pop-over over its document and another component that takes the keyboard focus. */
    struct FocusHost : juce::Component
    {
        // The pop-over is added hidden and shows itself. The other editor gives focus somewhere to
        // go when a test needs the pop-over to lose it.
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
            // Keyboard focus may arrive only after the loop runs, so this waits. It returns false
            // on timeout and callers wrap it in ASSERT_TRUE.
            return rackhold::test::runLoopUntil ([this] { return editorOf (popover).hasKeyboardFocus (false); });
        }

        // The model is declared before the pop-over that takes it by reference, so it is built
        // first and destroyed last.
        AnnotationModel model;
        juce::TextEditor other;
        NotePopover popover { model };
    };

    // Each test gets a fresh empty document on top of the theme fixture.
    class NotePopoverTest : public rackhold::test::ThemeFixture
    {
    protected:
        AnnotationModel document;
    };
}

TEST_F (NotePopoverTest, StartsHiddenWithItsFixedLayout)
{
    // The card is 248 by 188 with the panel inset 14 px on every side (14 + 220 + 14 = 248, 14 +
    // 160 + 14 = 188); the margin leaves room for the shadow.
    NotePopover popover { document };

    EXPECT_FALSE (popover.isVisible());
    EXPECT_TRUE (popover.getTitle().isEmpty());
    EXPECT_EQ (popover.getBounds(), juce::Rectangle<int> (0, 0, 248, 188));
    EXPECT_EQ (popover.getPanelBounds(), juce::Rectangle<int> (14, 14, 220, 160));
    bool clicks = false, childClicks = false;
    popover.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    // The pop-over takes clicks but not the keyboard focus; the focus goes to its editor instead.
    EXPECT_FALSE (popover.getWantsKeyboardFocus());

    auto& close = closeOf (popover);
    EXPECT_EQ (close.getName(), "Close");
    EXPECT_EQ (close.getStyle(), juce::DrawableButton::ImageFitted);
    EXPECT_EQ (close.getEdgeIndent(), 5);
    EXPECT_FALSE (close.getWantsKeyboardFocus());
    // The close button ends at x 226, 8 px inside the panel's right edge at 234, and sits in the
    // title row from y 22 to 44.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (204, 22, 22, 22));

    auto& editor = editorOf (popover);
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.getReturnKeyStartsNewLine());
    // The editor spans 22 to 226 across and 48 to 166 down, 8 px inside the panel, below the title
    // row and the separator at y 45.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (22, 48, 204, 118));
    EXPECT_EQ (editor.getFont().getHeight(), 13.0f);
}

TEST_F (NotePopoverTest, TitleNamesTheRecordAndTheEditorHoldsItsNote)
{
    auto& measurement = addTo (document.measurements, "kick");
    measurement.freq = 440.7f;

    // Each call appends another band, all with the same note; only the type and the two values
    // differ.
    const auto band = [this] (Band::Type type, float v1, float v2) -> Band&
    {
        auto& b = addTo (document.bands, "band note");
        b.type = type;
        b.value1 = v1;
        b.value2 = v2;
        return b;
    };
    auto& levelBand = band (Band::Type::volume, -12.4f, 3.6f);
    // The two frequencies differ by 0.005 Hz, and the expected title "1.0k Hz" shows them as one
    // value.
    auto& narrowBand = band (Band::Type::frequency, 1000.0f, 1000.005f);
    auto& wideBand = band (Band::Type::frequency, 200.0f, 5000.0f);

    auto& stroke = addTo (document.strokes, "ridge");
    // The points are given high frequency first, yet the expected title runs from 100 Hz to 2.5k
    // Hz.
    stroke.points = { juce::Point<float> (2500.0f, 0.0f), juce::Point<float> (100.0f, -3.0f) };
    auto& pointless = addTo (document.strokes);

    auto& snapshot = addTo (document.snapshots, "mix A");

    NotePopover popover { document };
    // All cases run on the same pop-over without hiding it, so each show switches the shown record
    // while visible, and the editor text must follow every time. The stroke without points expects
    // an empty title.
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
    // Checked after the flush, so any change report from setting the text has already arrived.
    EXPECT_EQ (measurement.note, "kick");
    EXPECT_EQ (stroke.note, "ridge");
    EXPECT_EQ (snapshot.note, "mix A");
    EXPECT_EQ (pointless.note, "");
}

TEST_F (NotePopoverTest, NullRecordsAndRecordsOutsideTheDocumentAreIgnored)
{
    NotePopover popover { document };
    Reports reports (popover);

    // None of these records is in document: two stand alone and one belongs to a different model,
    // so each show below must leave the pop-over untouched.
    Measurement outsideAnyDocument;
    AnnotationModel otherDocument;
    auto& ofAnotherDocument = addTo (otherDocument.bands);
    Snapshot snapshotOutsideAnyDocument;
    Stroke strokeOutsideAnyDocument;
    // Records read from a document without ids share one; each is still a record of the document.
    auto& first = addTo (document.strokes, "first");
    auto& behindTheFirst = addTo (document.strokes, "second");
    // Both strokes now have the same id, but they are still separate objects in document.
    behindTheFirst.id = first.id;

    popover.showForMeasurement (nullptr, anchor, screenArea);
    popover.showForBand (nullptr, anchor, screenArea);
    popover.showForStroke (nullptr, anchor, screenArea);
    popover.showForSnapshot (nullptr, anchor, screenArea);
    popover.showForMeasurement (&outsideAnyDocument, anchor, screenArea);
    popover.showForBand (&ofAnotherDocument, anchor, screenArea);
    popover.showForStroke (&strokeOutsideAnyDocument, anchor, screenArea);
    popover.showForSnapshot (&snapshotOutsideAnyDocument, anchor, screenArea);

    EXPECT_FALSE (popover.isVisible());
    EXPECT_TRUE (popover.getTitle().isEmpty());
    // The position is still (0, 0), so not even placement happened for an ignored record.
    EXPECT_EQ (popover.getPosition(), juce::Point<int>());
    EXPECT_TRUE (reports.events.isEmpty());

    // Nor does an ignored record take the place of the one being edited.
    popover.showForStroke (&first, anchor, screenArea);
    // Showing the second stroke replaces the first even though the ids match. isShowingStroke with
    // the shared id is then true, and the editor holds "second".
    popover.showForStroke (&behindTheFirst, anchor, screenArea);
    popover.showForMeasurement (&outsideAnyDocument, anchor, screenArea);
    EXPECT_TRUE (popover.isShowingStroke (first.id));
    EXPECT_EQ (editorOf (popover).getText(), "second");
    // Nothing was typed, so dismissing writes neither note.
    popover.dismiss();
    EXPECT_EQ (first.note, "first");
    EXPECT_EQ (behindTheFirst.note, "second");
}

TEST_F (NotePopoverTest, EveryRecordAndEveryCopyIsAnInstanceOfItsOwn)
{
    // How the pop-over tells the record it shows from others where ids cannot.
    const auto check = [] (auto original)
    {
        decltype (original) other;
        const auto serial = other.instance.getSerial();
        EXPECT_NE (serial, original.instance.getSerial());

        const auto copy = original;
        EXPECT_EQ (copy.id, original.id);
        EXPECT_NE (copy.instance.getSerial(), original.instance.getSerial());
        // A copy's instance equals only itself, never the record it was copied from.
        EXPECT_FALSE (copy.instance == original.instance);
        EXPECT_TRUE (copy.instance == copy.instance);

        other = original;
        EXPECT_EQ (other.id, original.id);
        EXPECT_EQ (other.instance.getSerial(), serial);
    };

    check (Measurement());
    check (Band());
    check (Stroke());
    check (Snapshot());
}

TEST_F (NotePopoverTest, PlacementKeepsTheCardAboveTheAnchorAndInsideTheArea)
{
    // Worked example for the first row: x = 300 - 248 / 2 = 176, and the panel bottom (card y +
    // 174) sits 12 px above the anchor, so y = 400 - 12 - 174 = 214. Below the anchor the panel
    // top is 12 px under it: 100 + 12 - 14 = 98. The limits keep the panel 2 px inside the area:
    // 564 + 234 = 798 and -12 + 14 = 2. In the 100 by 100 area the panel ends at x 2 and -76 + 174
    // = 98.
    const struct { juce::Point<int> anchor; juce::Rectangle<int> area; juce::Point<int> topLeft; } cases[] = {
        { { 300, 400 }, screenArea, { 176, 214 } },           // centred, 12 px above
        { { 300, 100 }, screenArea, { 176, 98 } },            // no room above: below the anchor
        { { 790, 400 }, screenArea, { 564, 214 } },           // the card's right edge at 798
        { { 5, 590 }, screenArea, { -12, 404 } },             // left and bottom limits
        { { 400, 300 }, { 100, 50, 600, 400 }, { 276, 114 } },
        { { 50, 50 }, { 0, 0, 100, 100 }, { -12, -76 } },     // too small: the upper limits win
    };

    NotePopover popover { document };
    auto& snapshot = addTo (document.snapshots);

    for (const auto& c : cases)
    {
        // placeNear alone sets the bounds; the show call must end up at the same position, and
        // hide resets the state for the next row.
        popover.placeNear (c.anchor, c.area);
        EXPECT_EQ (popover.getBounds(), juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, 248, 188)) << c.anchor.toString();

        popover.showForSnapshot (&snapshot, c.anchor, c.area);
        EXPECT_EQ (popover.getPosition(), c.topLeft) << c.anchor.toString();
        popover.hide();
    }
}

TEST_F (NotePopoverTest, EveryEditGoesStraightIntoTheNoteWithoutTellingTheDocument)
{
    AnnotationModel model;
    CountingModelListener listener;
    // The listener counts model notifications, which must stay at zero while notes are edited.
    model.addListener (&listener);
    auto* band = model.bands.add (new Band());
    band->note = "wide";
    auto* measurement = model.measurements.add (new Measurement());

    NotePopover popover { model };
    popover.showForBand (band, anchor, screenArea);
    auto& editor = editorOf (popover);
    editor.moveCaretToEnd();

    editor.insertTextAtCaret (" open");
    // Edits reach the note only after the editor's report arrives from the loop, so the test waits
    // for it.
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return band->note == "wide open"; }));
    editor.insertTextAtCaret ("\nair");
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return band->note == "wide open\nair"; }));

    EXPECT_EQ (listener.calls, 0);
    // No undo state is pushed either; the note is the only thing that changes.
    EXPECT_EQ (model.undoStates.size(), 0);
    EXPECT_TRUE (measurement->note.isEmpty());

    // After hiding, the editor is tied to no record any more.
    popover.hide();
    // The editor still takes the text, but the hidden pop-over writes it nowhere. The title from
    // the last show also stays as it was.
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
        // Each case builds its own host, window and records, so focus and pending messages from
        // one case never reach the next.
        FocusHost host;
        auto& measurement = addTo (host.model.measurements, "kick");
        auto& otherRecord = addTo (host.model.snapshots);
        rackhold::test::TestWindow window (host);
        ASSERT_TRUE (host.showFocused (&NotePopover::showForMeasurement, measurement)) << c.path;

        typeInto (editorOf (host.popover), " drum");
        c.close (host, otherRecord);
        // Some ways of closing (focus leaving) take effect only from the loop, so the test waits
        // until the measurement is no longer shown before flushing.
        ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return ! host.popover.isShowingMeasurement (measurement.id); })) << c.path;
        deliverPostedMessages();

        EXPECT_EQ (measurement.note, "kick drum") << c.path;
        // When another snapshot is shown, the late keystrokes must still go to the measurement and
        // not to the record now shown.
        EXPECT_TRUE (otherRecord.note.isEmpty()) << c.path;
    }
}

TEST_F (NotePopoverTest, KeystrokesNotYetDeliveredReachTheNoteWhenThePopoverIsDeleted)
{
    // When the record has left the document before the pop-over is destroyed, the pending
    // keystrokes are dropped, and the new record added in its place keeps "new".
    const struct { const char* path; bool removedBefore; juce::String notesAfter; } cases[] = {
        { "record still in the document", false, "kick drum" },
        { "record deleted before the pop-over", true, "new" },
    };

    for (const auto& c : cases)
    {
        AnnotationModel model;
        auto& measurement = addTo (model.measurements, "kick");
        auto popover = std::make_unique<NotePopover> (model);
        popover->showForMeasurement (&measurement, anchor, screenArea);
        typeInto (editorOf (*popover), " drum");

        if (c.removedBefore)
        {
            model.measurements.removeObject (&measurement);
            addTo (model.measurements, "new");
        }

        // The pop-over is destroyed while the editor's change report is still queued; the flush
        // then delivers it.
        popover.reset();
        deliverPostedMessages();
        EXPECT_EQ (measurementNotes (model), c.notesAfter) << c.path;
    }
}

TEST_F (NotePopoverTest, EditsTheRecordItWasShownForWhenAnotherSharesItsId)
{
    // Two ways of getting two measurements with one id: reading XML that has no ids, or copying a
    // record together with its id.
    const struct { const char* path; std::function<void (AnnotationModel&)> fill; } cases[] = {
        { "read without ids", [] (AnnotationModel& m)
          { readInto (m, "<Annotations><Measurement freq='100' note='a'/><Measurement freq='200' note='b'/></Annotations>"); } },
        { "copied by the host with its id", [] (AnnotationModel& m)
          {
              auto& original = addTo (m.measurements, "a");
              m.measurements.add (new Measurement (original))->note = "b";
          } },
    };

    for (const auto& c : cases)
    {
        AnnotationModel model;
        c.fill (model);
        ASSERT_EQ (model.measurements.size(), 2) << c.path;
        auto* first = model.measurements[0];
        auto* second = model.measurements[1];
        // The precondition: the two records share one id, so only their instances tell them apart.
        ASSERT_EQ (first->id, second->id) << c.path;

        NotePopover popover { model };
        auto& editor = editorOf (popover);
        popover.showForMeasurement (first, anchor, screenArea);
        popover.showForMeasurement (second, anchor, screenArea);
        EXPECT_EQ (editor.getText(), "b") << c.path;
        // The shared id answers true for either record; the editor text "b" shows which one is
        // really shown.
        EXPECT_TRUE (popover.isShowingMeasurement (second->id)) << c.path;

        // Only the second record may gain the text: "a|b and more".
        typeInto (editor, " and more");
        popover.dismiss();
        deliverPostedMessages();
        EXPECT_EQ (measurementNotes (model), "a|b and more") << c.path;

        // Switching between them shows each one's own note and edits only that one.
        popover.showForMeasurement (first, anchor, screenArea);
        EXPECT_EQ (editor.getText(), "a") << c.path;
        // The "!" goes to the first record alone, and switching back to the second shows its own
        // edited note.
        typeInto (editor, "!");
        deliverPostedMessages();
        popover.showForMeasurement (second, anchor, screenArea);
        EXPECT_EQ (editor.getText(), "b and more") << c.path;
        EXPECT_EQ (measurementNotes (model), "a!|b and more") << c.path;
    }
}

TEST_F (NotePopoverTest, HideAndDismissReportInOrderAndOnlyWhenItWasShowing)
{
    // hidden is reported only if the pop-over was showing; dismissed is reported on every dismiss,
    // even when hidden; when both come, hidden comes first.
    const struct { bool shown; bool dismissing; juce::StringArray events; } cases[] = {
        { false, false, {} },
        { false, true, { "dismissed" } },
        { true, false, { "hidden" } },
        { true, true, { "hidden", "dismissed" } },
    };

    for (const auto& c : cases)
    {
        AnnotationModel model;
        NotePopover popover { model };
        Reports reports (popover);
        auto& measurement = addTo (model.measurements);

        if (c.shown)
            popover.showForMeasurement (&measurement, anchor, screenArea);

        EXPECT_EQ (popover.isShowingMeasurement (measurement.id), c.shown);
        // Dismissing is not guarded by visibility, so the not-shown dismiss case still reports.
        c.dismissing ? popover.dismiss() : popover.hide();

        EXPECT_EQ (reports.events, c.events) << c.shown << c.dismissing;
        EXPECT_FALSE (popover.isVisible());
        EXPECT_FALSE (popover.isShowingMeasurement (measurement.id));
    }
}

TEST_F (NotePopoverTest, IsShowingAnswersOnlyForTheRecordBeingEdited)
{
    // Pointers are taken while the array is stable; later addTo calls append new records and do
    // not move these.
    auto* band = &addTo (document.bands);
    auto* otherBand = &addTo (document.bands);
    auto& measurement = addTo (document.measurements);
    auto& stroke = addTo (document.strokes);
    auto& snapshot = addTo (document.snapshots);

    NotePopover popover { document };
    popover.showForBand (band, anchor, screenArea);

    EXPECT_TRUE (popover.isShowingBand (band->id));
    EXPECT_FALSE (popover.isShowingBand (otherBand->id));
    // The null id never matches, even while a band is showing.
    EXPECT_FALSE (popover.isShowingBand (juce::Uuid::null()));
    // The id matches but the kind does not, so the other queries answer false.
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
    NotePopover popover { document };
    Reports reports (popover);
    auto& snapshot = addTo (document.snapshots);
    popover.showForSnapshot (&snapshot, anchor, screenArea);

    // The click is delivered through the message loop, so the test waits for the first report and
    // then flushes, to prove no second report follows.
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
    auto& measurement = addTo (host.model.measurements);

    ASSERT_TRUE (host.showFocused (&NotePopover::showForMeasurement, measurement));
    auto& editor = editorOf (host.popover);

    // keyPressed returns true, so the editor consumed the Escape. Hiding then takes the focus
    // away, which queues a focus check that must report nothing further.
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
    auto& stroke = addTo (host.model.strokes);

    ASSERT_TRUE (host.showFocused (&NotePopover::showForStroke, stroke));
    auto& editor = editorOf (host.popover);

    // Focus lost and regained before the posted check runs: the pop-over stays.
    host.other.grabKeyboardFocus();
    editor.grabKeyboardFocus();
    deliverPostedMessages();
    EXPECT_TRUE (reports.events.isEmpty());
    EXPECT_TRUE (host.popover.isShowingStroke (stroke.id));

    // This time focus stays away, so the check dismisses, exactly once.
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
        // The window closes at the end of this block, before the host and its pop-over are deleted
        // with the focus check still queued.
        rackhold::test::TestWindow window (*host);
        auto& snapshot = addTo (host->model.snapshots);
        ASSERT_TRUE (host->showFocused (&NotePopover::showForSnapshot, snapshot));

        host->other.grabKeyboardFocus();   // posts the check
        // Set after the focus loss, so any count it gets can only come from the queued check
        // running after deletion.
        host->popover.onDismissed = [&] { ++reportsAfterDeletion; };
    }
    host.reset();

    deliverPostedMessages();
    EXPECT_EQ (reportsAfterDeletion, 0);
}

TEST_F (NotePopoverTest, PaintsShadowCardSeparatorAndTitle)
{
    auto& measurement = addTo (document.measurements);
    // A non-zero frequency gives the measurement a title, so the title row has ink to find.
    measurement.freq = 12345.0f;
    NotePopover popover { document };
    popover.showForMeasurement (&measurement, anchor, screenArea);
    // The show placed the card near the anchor; it is moved back to the origin so pixel
    // coordinates below are card-local.
    popover.setTopLeftPosition (0, 0);

    const auto image = rackhold::test::renderComponent (popover, "note-popover");
    const auto surface = Theme::surface (1.0f);

    // The sample points are card-local: (120, 30) is in the title row right of the text, (2, 2) is
    // outside the panel and its shadow, (124, 177) is 3 px below the panel bottom at 174, and
    // (124, 10) is above the panel top at 14.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (120, 30), surface));     // card, beside the title
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);                                    // far corner: no shadow
    EXPECT_GT (image.getPixelAt (124, 177).getAlpha(), 0);                                // shadow below the card
    EXPECT_GT (image.getPixelAt (124, 177).getAlpha(), image.getPixelAt (124, 10).getAlpha()); // dropped downward
    // y 45 is the separator line between the title row, which ends at 44, and the editor, which
    // starts at 48.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (100, 45),
                                              surface.overlaidWith (Theme::separator())));

    const auto titleInk = [&image, surface]
    {
        // Counts pixels in the title row that differ from the plain card colour; more than 20
        // means the title was drawn.
        int differing = 0;
        for (int y = 22; y < 44; ++y)
            for (int x = 22; x < 204; ++x)
                differing += image.getPixelAt (x, y) != surface ? 1 : 0;
        return differing;
    };
    EXPECT_GT (titleInk(), 20);

    auto& pointless = addTo (document.strokes);
    // A stroke without points has an empty title, so the row must be pure surface while the
    // separator is still painted.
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
    NotePopover popover { document };
    auto& editor = editorOf (popover);
    // The same editor is checked again after the mode switch, so its colours must follow the theme
    // while it exists.
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), Theme::panelFill());
    // The outline is fully transparent in the unfocused state.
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

//==============================================================================
namespace
{
    /** A right click on the bubble of the measurement with that id. */
    void rightClickBubble (MeasurementBubbleLayer& bubbles, const juce::Uuid& id)
    {
        // Finds the bubble for the id and presses it with the right button at its centre. If no
        // bubble has that id, the test fails through ADD_FAILURE and nothing is clicked.
        for (const auto& bubble : bubbles.getBubbles())
        {
            if (bubble.measurementId == id)
            {
                bubbles.mouseDown (rackhold::test::pressAt (bubbles, bubble.bounds.getCentre(), 1,
                                                            juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
                return;
            }
        }

        ADD_FAILURE() << "no bubble";
    }

    /** Every record holds a note and what it takes to be read back from the document's XML;
        the second of each kind is the one the pop-over edits, and an undo goes back to the first
        ones alone. */
    struct EditedDocument
    {
        EditedDocument()
        {
            // The first set is pushed as the undo state before the second set is added, so undo
            // leaves only m0, b0, s0 and n0.
            addRecords ("m0", "b0", "s0", "n0");
            model.pushUndoState();
            std::tie (measurement, band, stroke, snapshot) = addRecords ("kick", "wide", "ridge", "mix A");
            measurement->freq = 100.0f;   // its bubble well apart from the first one's
        }

        std::tuple<Measurement*, Band*, Stroke*, Snapshot*> addRecords (const char* measurementNote, const char* bandNote,
                                                                       const char* strokeNote, const char* snapshotNote)
        {
            // Each kind gets one more record at the end of its array.
            auto& s = addTo (model.strokes, strokeNote);
            s.points = { juce::Point<float> (100.0f, -20.0f), juce::Point<float> (1000.0f, -30.0f) };
            auto& n = addTo (model.snapshots, snapshotNote);
            n.fftMagnitudes = { -30.0f, -24.0f };
            // A braced initialiser list is evaluated left to right, so the measurement is added
            // before the band.
            return { &addTo (model.measurements, measurementNote), &addTo (model.bands, bandNote), &s, &n };
        }

        /** The notes of the document, kind by kind in its order. */
        juce::StringArray notes() const
        {
            juce::StringArray result;
            // The notes are flattened kind by kind, for example "m0", "kick", "b0", "wide", "s0",
            // "ridge", "n0", "mix A".
            const auto collect = [&result] (const auto& records) { for (auto* r : records) result.add (r->note); };
            collect (model.measurements);
            collect (model.bands);
            collect (model.strokes);
            collect (model.snapshots);
            return result;
        }

        AnnotationModel model;
        Measurement* measurement = nullptr;
        Band* band = nullptr;
        Stroke* stroke = nullptr;
        Snapshot* snapshot = nullptr;
    };

    /** The document with the pop-over and the views that delete records; the host hides the
        pop-over when a panel reports a deletion. */
    struct DocumentViews : EditedDocument
    {
        DocumentViews()
        {
            layers.setSize (240, 400);
            snapshotsPanel.setSize (300, 400);
            bubbles.setBounds (0, 0, 884, 60);
            layers.onItemDeleted = [this] { popover.hide(); };
            snapshotsPanel.onSnapshotDeleted = [this] { popover.hide(); };
            // The records were added without any notification, so this makes the panels and
            // bubbles pick up the document as it now stands.
            model.notifyListeners();
        }

        /** Presses the delete button of the layers panel's row of that record. */
        void deleteInLayersPanel (const void* record)
        {
            // Records are matched by address. The press lands 10 px from the content's right edge
            // at the row's vertical middle, where this test expects the delete button.
            auto& content = layers.getContent();

            for (const auto& row : content.getRows())
            {
                if (! row.isHeader && (row.measurement == record || row.stroke == record))
                {
                    content.mouseDown (rackhold::test::pressAt (content, { (float) content.getWidth() - 10.0f,
                                                                           (float) row.y + (float) row.height * 0.5f }));
                    return;
                }
            }

            ADD_FAILURE() << "no row";
        }

        /** Presses the delete button of the snapshot's heading row in the snapshots panel. */
        void deleteInSnapshotsPanel (const Snapshot* record)
        {
            auto& content = snapshotsPanel.getContent();

            for (const auto& row : content.getRows())
            {
                if (row.kind == SnapshotsPanel::RowKind::snapshot && row.snapshot == record)
                {
                    // Snapshot heading rows are pressed 5 px below their top, 10 px from the right
                    // edge.
                    content.mouseDown (rackhold::test::pressAt (content, { (float) content.getWidth() - 10.0f, (float) row.y + 5.0f }));
                    return;
                }
            }

            ADD_FAILURE() << "no row";
        }

        // The pop-over is declared first, so it is built before the panels whose callbacks hide it
        // and is destroyed after them; viewport precedes the bubble layer that takes it.
        NotePopover popover { model };
        ViewportRange viewport;
        LayersPanel layers { model };
        SnapshotsPanel snapshotsPanel { model };
        MeasurementBubbleLayer bubbles { model, viewport };
    };

    enum class EditedKind { measurement, band, stroke, snapshot };

    /** Shows the pop-over for the edited record of that kind; its id. */
    juce::Uuid showForEdited (DocumentViews& v, EditedKind kind)
    {
        // The id is returned now, so the test can ask about it after the record is gone.
        switch (kind)
        {
            case EditedKind::measurement: v.popover.showForMeasurement (v.measurement, anchor, screenArea); return v.measurement->id;
            case EditedKind::band:        v.popover.showForBand (v.band, anchor, screenArea);               return v.band->id;
            case EditedKind::stroke:      v.popover.showForStroke (v.stroke, anchor, screenArea);           return v.stroke->id;
            case EditedKind::snapshot:    v.popover.showForSnapshot (v.snapshot, anchor, screenArea);       return v.snapshot->id;
        }

        // Reached only if kind holds a value outside the enumeration.
        return juce::Uuid::null();
    }

    bool isShowing (const NotePopover& popover, EditedKind kind, const juce::Uuid& id)
    {
        switch (kind)
        {
            case EditedKind::measurement: return popover.isShowingMeasurement (id);
            case EditedKind::band:        return popover.isShowingBand (id);
            case EditedKind::stroke:      return popover.isShowingStroke (id);
            case EditedKind::snapshot:    return popover.isShowingSnapshot (id);
        }

        return false;
    }
}

TEST_F (NotePopoverTest, ARecordThatLeftTheDocumentIsNeitherReadNorWrittenWhateverRemovedIt)
{
    // Each removal deletes the record before anyone is told; keystrokes typed just before are
    // still to be reported by the editor, and the pop-over is asked about, and closed, after.
    const struct
    {
        // kept says whether the pop-over must still show the id after the removal, and notesAfter
        // is the full list of notes once everything has been delivered.
        const char* path;
        EditedKind kind;
        std::function<void (DocumentViews&)> remove;
        juce::StringArray notesAfter;
        bool kept;
    } cases[] = {
        { "layers panel deletes a measurement", EditedKind::measurement,
          [] (DocumentViews& v) { v.deleteInLayersPanel (v.measurement); },
          { "m0", "b0", "wide", "s0", "ridge", "n0", "mix A" }, false },
        { "layers panel deletes a stroke", EditedKind::stroke,
          [] (DocumentViews& v) { v.deleteInLayersPanel (v.stroke); },
          { "m0", "kick", "b0", "wide", "s0", "n0", "mix A" }, false },
        { "snapshots panel deletes a snapshot", EditedKind::snapshot,
          [] (DocumentViews& v) { v.deleteInSnapshotsPanel (v.snapshot); },
          { "m0", "kick", "b0", "wide", "s0", "ridge", "n0" }, false },
        { "right click on the measurement's bubble", EditedKind::measurement,
          [] (DocumentViews& v) { rightClickBubble (v.bubbles, v.measurement->id); },
          { "m0", "b0", "wide", "s0", "ridge", "n0", "mix A" }, false },
        { "undo", EditedKind::band,
          [] (DocumentViews& v) { v.model.undo(); },
          { "m0", "b0", "s0", "n0" }, false },
        { "an older document read back", EditedKind::stroke,
          [] (DocumentViews& v) { v.model.fromXml (*v.model.undoStates.getFirst()); },
          { "m0", "b0", "s0", "n0" }, false },
        { "the host deletes it and adds a record of the same kind", EditedKind::measurement,
          [] (DocumentViews& v)
          {
              // The host removes the record without telling anyone, then adds a fresh one that
              // must keep its "new" note.
              v.model.measurements.removeObject (v.measurement);
              addTo (v.model.measurements, "new");
          },
          { "m0", "new", "b0", "wide", "s0", "ridge", "n0", "mix A" }, false },
        // The same document read back: the record is still there, under its id.
        { "the document read back as it is", EditedKind::measurement,
          [] (DocumentViews& v) { v.model.fromXml (*v.model.toXml()); },
          { "m0", "kick drum", "b0", "wide", "s0", "ridge", "n0", "mix A" }, true },
    };

    for (const auto& c : cases)
    {
        DocumentViews v;
        // The record is shown and typed into, then removed before the editor's report arrives; the
        // flush and the dismiss come only after the removal.
        const auto id = showForEdited (v, c.kind);
        ASSERT_TRUE (isShowing (v.popover, c.kind, id)) << c.path;
        typeInto (editorOf (v.popover), " drum");

        c.remove (v);
        EXPECT_EQ (isShowing (v.popover, c.kind, id), c.kept) << c.path;
        deliverPostedMessages();
        v.popover.dismiss();

        // In every removed case the edited record's note is gone and " drum" appears nowhere else;
        // undo and the older XML leave only the first set.
        EXPECT_EQ (v.notes().joinIntoString ("|"), c.notesAfter.joinIntoString ("|")) << c.path;
    }
}

TEST_F (NotePopoverTest, NothingReachesARecordThatTookTheShownOnesPlace)
{
    // The shown record leaves the document unannounced; what comes after it may carry its id,
    // even its address. Nothing the pop-over does afterwards may write into it.
    static constexpr auto readWithoutIds = "<Annotations><Measurement freq='100' note='first document'/></Annotations>";
    const struct
    {
        const char* path;
        std::function<void (AnnotationModel&)> start, replace;
        juce::String notesAfter;
    } replacements[] = {
        { "another document without ids read",
          [] (AnnotationModel& m) { readInto (m, readWithoutIds); },
          [] (AnnotationModel& m) { readInto (m, "<Annotations><Measurement freq='200' note='other document'/></Annotations>"); },
          "other document" },
        { "deleted, and a new record built at its address",
          [] (AnnotationModel& m) { readInto (m, readWithoutIds); },
          [] (AnnotationModel& m)
          {
              // As an allocator may hand the memory out again, though it is never freed here.
              auto* memory = m.measurements.removeAndReturn (0);
              // removeAndReturn gives the record back without deleting it; after the rebuild in
              // the same memory the array owns it again, so it is freed exactly once.
              memory->~Measurement();
              m.measurements.add (new (memory) Measurement())->note = "new";
          },
          "new" },
        { "deleted, a copy under its id left",
          [] (AnnotationModel& m)
          {
              auto& original = addTo (m.measurements, "first document");
              m.measurements.add (new Measurement (original))->note = "copy";
          },
          [] (AnnotationModel& m) { m.measurements.remove (0); },
          "copy" },
    };
    // Each action runs after the replacement, once the pop-over no longer recognises the record,
    // and none of them may write into the record that took its place.
    const struct { const char* path; std::function<void (NotePopover&, AnnotationModel&)> act; } actions[] = {
        { "hide", [] (NotePopover& p, AnnotationModel&) { p.hide(); } },
        { "dismiss", [] (NotePopover& p, AnnotationModel&) { p.dismiss(); } },
        { "another record shown",
          [] (NotePopover& p, AnnotationModel& m) { p.showForMeasurement (m.measurements.getFirst(), anchor, screenArea); } },
        { "later typing", [] (NotePopover& p, AnnotationModel&) { typeInto (editorOf (p), " more"); } },
    };

    for (const auto& r : replacements)
    {
        for (const auto& a : actions)
        {
            AnnotationModel model;
            r.start (model);
            // The id is taken before the replacement, so the query afterwards asks about the shown
            // record and not its successor.
            const auto id = model.measurements.getFirst()->id;
            NotePopover popover { model };
            popover.showForMeasurement (model.measurements.getFirst(), anchor, screenArea);
            ASSERT_TRUE (popover.isShowingMeasurement (id)) << r.path;

            r.replace (model);
            EXPECT_FALSE (popover.isShowingMeasurement (id)) << r.path << ", " << a.path;
            a.act (popover, model);
            deliverPostedMessages();

            EXPECT_EQ (measurementNotes (model), r.notesAfter) << r.path << ", " << a.path;
        }
    }
}

TEST_F (NotePopoverTest, FocusLeavingAfterItsMeasurementWasRemovedGivesNoOtherRecordItsNote)
{
    // No view tells the pop-over: a right click on the bubble removes the measurement it edits
    // and leaves it open; a click into the annotation layer then adds a measurement and takes
    // the keyboard focus, which dismisses the pop-over.
    struct AnalyserHost : juce::Component
    {
        AnalyserHost()
        {
            setSize (884, 500);
            // The annotation layer covers the whole host, and the bubble strip lies over its top
            // 60 px.
            layer.setBounds (getLocalBounds());
            bubbles.setBounds (0, 0, 884, 60);
            addAndMakeVisible (layer);
            addAndMakeVisible (bubbles);
            addChildComponent (popover);
        }

        AnnotationModel model;
        ViewportRange viewport;
        AnnotationLayer layer { model, viewport };
        MeasurementBubbleLayer bubbles { model, viewport };
        NotePopover popover { model };
    };

    AnalyserHost host;
    auto* edited = &addTo (host.model.measurements, "kick");
    const auto editedId = edited->id;
    // The measurement was added without notification; this makes the bubble layer build the bubble
    // that the right click needs.
    host.model.notifyListeners();
    rackhold::test::TestWindow window (host);
    Reports reports (host.popover);

    host.popover.showForMeasurement (edited, { 600, 400 }, host.getLocalBounds());
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return editorOf (host.popover).hasKeyboardFocus (false); }));
    typeInto (editorOf (host.popover), " drum");
    // The note already holds the typing before the removal, so only what happens afterwards is
    // under test.
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return edited->note == "kick drum"; }));

    // The right click removes the measurement but tells the pop-over nothing, so it stays visible,
    // as checked below.
    rightClickBubble (host.bubbles, editedId);
    ASSERT_TRUE (host.model.measurements.isEmpty());
    deliverPostedMessages();
    EXPECT_TRUE (host.popover.isVisible());

    const juce::Point<float> elsewhere (200.0f, 300.0f);   // beside the card, no bubble above it
    // Pressing and releasing on the layer adds a new measurement and gives the layer the keyboard
    // focus, which closes the pop-over through its focus check.
    rackhold::test::mouseThroughWindow (host.layer, elsewhere, true);
    rackhold::test::mouseThroughWindow (host.layer, elsewhere, false);
    ASSERT_EQ (host.model.measurements.size(), 1);
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return ! host.popover.isVisible(); }));
    deliverPostedMessages();

    EXPECT_TRUE (host.layer.hasKeyboardFocus (false));
    EXPECT_EQ (reports.events, juce::StringArray ({ "hidden", "dismissed" }));
    EXPECT_NE (host.model.measurements[0]->id, editedId);
    // The new measurement has another id and an empty note, so the dismiss on focus loss wrote
    // nothing into it.
    EXPECT_TRUE (host.model.measurements[0]->note.isEmpty());
}
