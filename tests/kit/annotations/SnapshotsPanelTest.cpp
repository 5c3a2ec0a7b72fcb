/*
 * Tests cover SnapshotsPanel, which lists each snapshot of an AnnotationModel as a heading row
 * followed by one row per FFT layer, RTA layer, stroke and meter, under a 44-pixel header that
 * holds a visibility eye. Each test fills the model directly and calls notifyListeners so the
 * panel's content rebuilds its rows. It then sends synthetic presses, double clicks and moves at x
 * positions measured from the right edge. Edits made from the eye and remove zones are checked
 * through the model's undo states and a counting listener, and reports to the host are checked
 * through the panel's callbacks. Rendering tests paint the panel into an image and compare pixels
 * against the theme's fills.
 */
#include <gtest/gtest.h>
#include "app/ViewPixels.h"
#include "kit/SyntheticMouse.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/PanelListChecks.h"
#include "kit/annotations/SnapshotsPanel.h"
#include "kit/Icons.h"

namespace
{
    using rackhold::test::pressAt;
    using Kind = SnapshotsPanel::RowKind;
    // Width of the panel in every test; the zone x positions and the expected bounds below are
    // derived from it.
    constexpr int panelWidth = 300;

    // Counts model notifications, so a test can tell whether an edit made from the panel reached
    // the model's listeners.
    struct CountingModelListener : AnnotationModel::Listener
    {
        void annotationModelChanged() override { ++calls; }
        int calls = 0;
    };

    // Gives each point level 0 and only the frequency varies; a stroke without a note is labelled
    // by the span of these frequencies, lowest first.
    Stroke strokeWith (const juce::String& note, std::initializer_list<float> frequencies)
    {
        Stroke s;
        s.note = note;
        for (auto f : frequencies)
            s.points.add ({ f, 0.0f });
        return s;
    }

    /** Left channel, FFT data, 31 bands, two strokes and one meter. */
    Snapshot* addFullSnapshot (AnnotationModel& model)
    {
        // The model's array takes the new snapshot, so the returned pointer stays valid for as
        // long as the model holds it.
        auto* s = model.snapshots.add (new Snapshot());
        s->source = SnapshotSource::left;
        // Non-empty FFT data is what gives the snapshot its FFT part row.
        s->fftMagnitudes = { -30.0f, -24.0f, -40.0f };
        // An RTA row needs both a non-zero band count and band data, so both are set.
        s->bandCount = 31;
        for (int i = 0; i < 31; ++i)
            s->bandMagnitudes.add (-20.0f);
        // Noted stroke, so its row shows the note; the second stroke has none and shows "100 Hz -
        // 2.5k Hz", its points sorted low to high.
        s->strokes.add (strokeWith ("hum", { 50.0f, 60.0f }));
        s->strokes.add (strokeWith ({}, { 2500.0f, 100.0f }));
        // The meter row is labelled "1.0k Hz"; its level -12.4 rounds to -12 dB and its range is
        // -14 - (-20) = 6 dB.
        SnapshotMeter meter;
        meter.freq = 1000.0f;
        meter.level = -12.4f;
        meter.drMin = -20.0f;
        meter.drMax = -14.0f;
        s->meters.add (meter);
        return s;
    }

    // Each test gets a fresh model, a panel of 300 by 400 built on it, and a listener registered
    // with the model.
    class SnapshotsPanelTest : public rackhold::test::ThemeFixture
    {
    protected:
        void SetUp() override
        {
            ThemeFixture::SetUp();
            // The panel is created on the model before the listener is registered, so
            // listener.calls counts only what the test itself triggers.
            panel = std::make_unique<SnapshotsPanel> (model);
            panel->setSize (panelWidth, 400);
            model.addListener (&listener);
        }

        // The listener is detached and the panel destroyed while the model still exists, and both
        // happen before the theme fixture is torn down.
        void TearDown() override
        {
            model.removeListener (&listener);
            panel.reset();
            ThemeFixture::TearDown();
        }

        SnapshotsPanel::Content& content() { return panel->getContent(); }
        const SnapshotsPanel::Row& row (int i) { return content().getRows().getReference (i); }
        // Points 5 pixels below a row's top, which lies inside every row because the smallest row
        // is 22 pixels high.
        juce::Point<float> inRow (int i, float x) { return { x, (float) row (i).y + 5.0f }; }

        // Declared before the panel, so members are destroyed in the reverse order and the panel
        // goes before the model it observes.
        AnnotationModel model;
        CountingModelListener listener;
        rackhold::test::WideScrollBarLook wideScrollBarLook;   // outlives the panel that may wear it
        std::unique_ptr<SnapshotsPanel> panel;

        // Pointer x of each zone of a row of the panel's width.
        const float removeX = panelWidth - 10.0f, eyeX = panelWidth - 30.0f, downloadX = panelWidth - 50.0f, textX = 60.0f;
    };
}

TEST_F (SnapshotsPanelTest, ListsEachSnapshotAsAHeadingFollowedByItsParts)
{
    // One full snapshot yields a heading plus FFT, RTA, two stroke rows and one meter row.
    addFullSnapshot (model);
    model.notifyListeners();

    const auto& rows = content().getRows();
    ASSERT_EQ (rows.size(), 6);

    // Headings are 44 pixels high and part rows 22; itemIndex is -1 for rows that stand for no
    // stroke or meter, otherwise that item's index.
    const struct { int kind; juce::String line; int itemIndex; int height; } expected[] = {
        { Kind::snapshot, "(no note)", -1, 44 },
        { Kind::fftLayer, "FFT", -1, 22 },
        { Kind::rtaLayer, juce::String::fromUTF8 ("RTA \xc2\xb7 31 bands"), -1, 22 },
        { Kind::stroke, "hum", 0, 22 },
        { Kind::stroke, "100 Hz - 2.5k Hz", 1, 22 },
        { Kind::meter, "1.0k Hz", 0, 22 },
    };

    // Rows are stacked without gaps, so each row's top is the running sum of the heights above it:
    // 0, 44, 66, 88, 110, 132.
    int y = 0;
    for (int i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (row (i).kind, expected[i].kind) << i;
        EXPECT_EQ (row (i).lines, juce::StringArray (expected[i].line)) << i;
        EXPECT_EQ (row (i).itemIndex, expected[i].itemIndex) << i;
        EXPECT_EQ (row (i).height, expected[i].height) << i;
        EXPECT_EQ (row (i).y, y) << i;
        // Every row, heading or part, points back to the snapshot it belongs to.
        EXPECT_EQ (row (i).snapshot, model.snapshots[0]) << i;
        // Only the heading carries a summary text; part rows leave it empty.
        EXPECT_EQ (row (i).text.isEmpty(), i > 0) << i;
        y += row (i).height;
    }

    EXPECT_EQ (row (0).text, juce::String::fromUTF8 ("L \xc2\xb7 FFT \xc2\xb7 31-band RTA \xc2\xb7 2 drawings \xc2\xb7 1 meter"));
    // The content is as wide as the panel and as tall as all its rows: 44 + 5 × 22 = 154.
    EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, panelWidth, y));
    // The viewport starts below the 44-pixel header and takes the remaining 400 - 44 = 356 pixels.
    EXPECT_EQ (panel->getViewport().getBounds(), juce::Rectangle<int> (0, 44, panelWidth, 356));
}

TEST_F (SnapshotsPanelTest, SummaryNamesOnlyWhatTheSnapshotHolds)
{
    // The separator is one shared string: the address check shows that every call returns the same
    // object.
    const auto& dot = SnapshotsPanel::Content::bulletSeparator();
    EXPECT_EQ (dot, juce::String::fromUTF8 (" \xc2\xb7 "));
    EXPECT_EQ (dot.length(), 3);
    EXPECT_EQ (&dot, &SnapshotsPanel::Content::bulletSeparator());

    // A default snapshot reads "M", so its default source is shown as mid. Sources outside the
    // enum (7, -1) fall back to "M" too. Band data without a count, or a count without data, adds
    // no RTA entry. Counts are written in singular or plural form.
    const struct { std::function<void (Snapshot&)> setUp; juce::String summary; } cases[] = {
        { [] (Snapshot& s) { s.source = SnapshotSource::left; }, "L" },
        { [] (Snapshot& s) { s.source = SnapshotSource::right; }, "R" },
        { [] (Snapshot& s) { s.source = SnapshotSource::mid; }, "M" },
        { [] (Snapshot& s) { s.source = SnapshotSource::side; }, "S" },
        { [] (Snapshot& s) { s.source = SnapshotSource::stereo; }, "St" },
        { [] (Snapshot& s) { s.source = static_cast<SnapshotSource> (7); }, "M" },
        { [] (Snapshot& s) { s.source = static_cast<SnapshotSource> (-1); }, "M" },
        { [] (Snapshot& s) { s.bandCount = 0; s.bandMagnitudes = { 1.0f }; }, "M" },
        { [] (Snapshot& s) { s.bandCount = 12; }, "M" },
        { [] (Snapshot& s) { s.bandCount = 12; s.bandMagnitudes = { 1.0f }; s.fftMagnitudes = { 1.0f }; },
          "M" + dot + "FFT" + dot + "12-band RTA" },
        { [] (Snapshot& s) { s.strokes.add ({}); s.meters.add ({}); s.meters.add ({}); },
          "M" + dot + "1 drawing" + dot + "2 meters" },
    };

    for (const auto& c : cases)
    {
        Snapshot s;
        c.setUp (s);
        // summaryOf is static and works on a snapshot that no model holds.
        EXPECT_EQ (SnapshotsPanel::Content::summaryOf (s), c.summary);
    }

    // No RTA row without band data, no FFT row without FFT data.
    auto* noBands = model.snapshots.add (new Snapshot());
    // Band data with the default band count of zero: no RTA row, as the summary cases show.
    noBands->bandMagnitudes = { 1.0f };
    auto* noMagnitudes = model.snapshots.add (new Snapshot());
    // A count of 31 without band magnitudes also gives no RTA row, but the FFT data still gives an
    // FFT row.
    noMagnitudes->bandCount = 31;
    noMagnitudes->fftMagnitudes = { 1.0f };
    model.notifyListeners();

    // Two headings and one FFT row: the first snapshot has no part rows at all.
    ASSERT_EQ (content().getRows().size(), 3);
    EXPECT_EQ (row (0).kind, Kind::snapshot);
    EXPECT_EQ (row (1).kind, Kind::snapshot);
    EXPECT_EQ (row (2).kind, Kind::fftLayer);
}

TEST_F (SnapshotsPanelTest, RowHeightsFollowTheWrappedLines)
{
    auto* s = model.snapshots.add (new Snapshot());
    // A newline splits a note into separate lines, each adding to the row's height.
    s->note = "first line\nsecond line";
    s->strokes.add (strokeWith ("a\nb", {}));
    s->strokes.add (strokeWith ({}, {}));
    s->strokes.add (strokeWith ("   ", { 200.0f }));
    SnapshotMeter meter;
    meter.note = "vocal peak";
    s->meters.add (meter);
    // A note of blanks on a heading still shows "(no note)".
    model.snapshots.add (new Snapshot())->note = "  ";
    model.notifyListeners();

    // Each line after the first adds 16 pixels: a heading grows from 44 to 60 and a part row from
    // 22 to 38.
    const struct { juce::StringArray lines; int height; } expected[] = {
        { { "first line", "second line" }, 60 },
        { { "a", "b" }, 38 },
        { { "(no note)" }, 22 },
        { { "(no note)" }, 22 },   // a note of blanks is a note: it is not replaced by the range
        { { "vocal peak" }, 22 },
        { { "(no note)" }, 44 },
    };

    ASSERT_EQ (content().getRows().size(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        EXPECT_EQ (row (i).lines, expected[i].lines) << i;
        EXPECT_EQ (row (i).height, expected[i].height) << i;
    }
    // The content height is the sum of the six row heights, 208.
    EXPECT_EQ (content().getHeight(), 60 + 38 + 22 + 22 + 22 + 44);
}

TEST_F (SnapshotsPanelTest, AnEmptyModelListsNothing)
{
    EXPECT_TRUE (content().getRows().isEmpty());
    // With no rows the content keeps a height of 1 rather than 0.
    EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, panelWidth, 1));
    // With no rows, every y gives -1.
    EXPECT_EQ (content().rowIndexAt (0.0f), -1);
}

TEST_F (SnapshotsPanelTest, EveryRowCanBeHitAndNothingOutsideThem)
{
    addFullSnapshot (model);
    model.notifyListeners();

    // Row tops are inclusive and bottoms exclusive: 43.9 is still row 0, 44 starts row 1, and 154,
    // the end of the last row, hits nothing.
    const struct { float y; int index; } cases[] = {
        { -1.0f, -1 }, { 0.0f, 0 }, { 43.9f, 0 }, { 44.0f, 1 }, { 66.0f, 2 }, { 153.9f, 5 }, { 154.0f, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (content().rowIndexAt (c.y), c.index) << c.y;

    // With downloads enabled, x = 258 lies in the download zone; passing false removes that zone
    // at the same point.
    const auto zones = content().hitZonesAt (panelWidth - 42.0f, panelWidth, true);
    EXPECT_TRUE (zones.download);
    EXPECT_FALSE (content().hitZonesAt (panelWidth - 42.0f, panelWidth, false).download);
}

TEST_F (SnapshotsPanelTest, MeterSuffixGivesLevelAndRange)
{
    const auto dot = SnapshotsPanel::Content::bulletSeparator();
    // The level is rounded to whole decibels. The range is drMax - drMin, rounded and never below
    // zero: -20 - (-10) = -10 shows as 0, and -2 - (-30.6) = 28.6 shows as 29.
    const struct { float level, drMin, drMax; juce::String suffix; } cases[] = {
        { -12.4f, -20.0f, -14.0f, "-12 dB" + dot + "DR 6 dB" },
        { -3.6f, -10.0f, -20.0f, "-4 dB" + dot + "DR 0 dB" },
        { 0.4f, -30.6f, -2.0f, "0 dB" + dot + "DR 29 dB" },
    };

    for (const auto& c : cases)
    {
        SnapshotMeter m;
        m.level = c.level;
        m.drMin = c.drMin;
        m.drMax = c.drMax;
        EXPECT_EQ (SnapshotsPanel::Content::meterSuffixOf (m), c.suffix);
    }
}

TEST_F (SnapshotsPanelTest, HeadingPressesReportOrEditTheSnapshot)
{
    auto* first = addFullSnapshot (model);
    auto* second = model.snapshots.add (new Snapshot());
    // Gives the second snapshot data, so that it survives the undo further down.
    second->fftMagnitudes = { -10.0f };   // a snapshot without data is not kept by the undo history
    const auto secondId = second->id;     // undoing replaces the records
    model.notifyListeners();
    // The second snapshot's heading follows the first snapshot's six rows.
    const auto secondHeading = 6;

    juce::Array<Snapshot*> clicked, downloaded;
    int deleted = 0, rowsWhenDeleted = -1;
    panel->onSnapshotClicked = [&] (Snapshot* s) { clicked.add (s); };
    panel->onSnapshotDownload = [&] (Snapshot* s) { downloaded.add (s); };
    panel->onSnapshotDeleted = [&] { ++deleted; rowsWhenDeleted = content().getRows().size(); };
    panel->onSnapshotDoubleClicked = [&] (Snapshot*) { ADD_FAILURE() << "a press is no double click"; };

    // A download press only hands the snapshot over; it records no undo state.
    content().mouseDown (pressAt (content(), inRow (secondHeading, downloadX)));
    EXPECT_EQ (downloaded, juce::Array<Snapshot*> ({ second }));
    EXPECT_EQ (model.undoStates.size(), 0);

    // A right-button press on the heading text still reports a click.
    content().mouseDown (pressAt (content(), inRow (0, textX), 1, juce::ModifierKeys::rightButtonModifier));
    content().mouseDown (pressAt (content(), inRow (0, 8.0f)));   // the check-box area is text here
    EXPECT_EQ (clicked, juce::Array<Snapshot*> ({ first, first }));

    content().mouseDown (pressAt (content(), inRow (0, eyeX)));
    EXPECT_FALSE (first->visible);
    // Toggling the eye records one undo state before the change and notifies listeners.
    EXPECT_EQ (model.undoStates.size(), 1);
    // One call comes from the test's own notifyListeners and one from the eye edit.
    EXPECT_EQ (listener.calls, 2);

    // The second press of a double click does nothing.
    content().mouseDown (pressAt (content(), inRow (0, eyeX), 2));
    EXPECT_FALSE (first->visible);

    // Undo restores the visible flag and rebuilds the rows: six for the first snapshot plus
    // heading and FFT row for the second, eight in all.
    model.undo();
    ASSERT_EQ (model.snapshots.size(), 2);
    ASSERT_EQ (content().getRows().size(), 8);
    EXPECT_TRUE (model.snapshots[0]->visible);
    // Records are replaced by undo, so the test compares ids rather than pointers.
    const auto firstId = model.snapshots[0]->id;

    // Removing records an undo state, and the deleted callback runs after the rows have been
    // rebuilt.
    content().mouseDown (pressAt (content(), inRow (0, removeX)));
    EXPECT_EQ (deleted, 1);
    EXPECT_EQ (rowsWhenDeleted, 2);   // rebuilt by the removal's notification before the report
    ASSERT_EQ (model.snapshots.size(), 1);
    EXPECT_EQ (model.snapshots[0]->id, secondId);

    // Undo brings the removed snapshot back at its old position with its old id.
    model.undo();
    ASSERT_EQ (model.snapshots.size(), 2);
    EXPECT_EQ (model.snapshots[0]->id, firstId);
    // Removing and undoing reported no further clicks or downloads.
    EXPECT_EQ (clicked.size(), 2);
    EXPECT_EQ (downloaded.size(), 1);
}

TEST_F (SnapshotsPanelTest, PartRowsToggleTheirOwnFlagFromTheEyeOnly)
{
    auto* s = addFullSnapshot (model);
    model.notifyListeners();
    int reports = 0;
    // Any report from any callback fails the count check at the end.
    panel->onSnapshotClicked = panel->onSnapshotDownload = panel->onSnapshotDoubleClicked = [&] (Snapshot*) { ++reports; };
    panel->onSnapshotDeleted = [&] { ++reports; };

    // Listed in row order, so flags[i - 1] belongs to part row i.
    const std::function<bool()> flags[] = {
        [s] { return s->fftLayerVisible; }, [s] { return s->rtaLayerVisible; },
        [s] { return s->strokes[0].visible; }, [s] { return s->strokes[1].visible; },
        [s] { return s->meters[0].visible; },
    };

    for (int i = 1; i <= 5; ++i)
    {
        const auto flag = flags[i - 1];
        const auto states = model.undoStates.size();

        // On a part row, presses and double clicks in the text, download and remove zones neither
        // edit nor report.
        for (const auto x : { textX, downloadX, removeX })
        {
            content().mouseDown (pressAt (content(), inRow (i, x)));
            content().mouseDoubleClick (pressAt (content(), inRow (i, x), 2));
        }
        EXPECT_TRUE (flag()) << i;
        EXPECT_EQ (model.undoStates.size(), states) << i;

        // The eye toggles with the middle button too, and each toggle records exactly one undo
        // state.
        content().mouseDown (pressAt (content(), inRow (i, eyeX), 1, juce::ModifierKeys::middleButtonModifier));
        EXPECT_FALSE (flag()) << i;
        EXPECT_EQ (model.undoStates.size(), states + 1) << i;
    }

    // Hiding parts leaves the snapshot's own flag untouched.
    EXPECT_TRUE (s->visible);
    EXPECT_EQ (reports, 0);
    EXPECT_EQ (model.snapshots.size(), 1);
    // One notification from setup plus one for each of the five toggles.
    EXPECT_EQ (listener.calls, 1 + 5);
}

TEST_F (SnapshotsPanelTest, DoubleClicksReportOnlyOnTheHeadingOutsideItsButtons)
{
    auto* s = addFullSnapshot (model);
    model.notifyListeners();
    juce::Array<Snapshot*> doubled;
    panel->onSnapshotDoubleClicked = [&] (Snapshot* snapshot) { doubled.add (snapshot); };

    // Double clicks on the heading's buttons are ignored.
    for (const auto x : { downloadX, eyeX, removeX })
        content().mouseDoubleClick (pressAt (content(), inRow (0, x), 2));
    // y = 400 lies below the 154 pixels of rows, so it hits no row.
    content().mouseDoubleClick (pressAt (content(), { textX, 400.0f }, 2));
    EXPECT_TRUE (doubled.isEmpty());

    content().mouseDoubleClick (pressAt (content(), inRow (0, textX), 2));
    EXPECT_EQ (doubled, juce::Array<Snapshot*> ({ s }));
    // A double click on the heading text only reports: it neither toggles nor records.
    EXPECT_TRUE (s->visible);
    EXPECT_EQ (model.undoStates.size(), 0);
}

TEST_F (SnapshotsPanelTest, EmptyCallbacksAreSkippedButTheEditStillHappens)
{
    addFullSnapshot (model);
    model.notifyListeners();

    // No callbacks are set, so presses that only report do nothing.
    content().mouseDown (pressAt (content(), inRow (0, downloadX)));
    content().mouseDown (pressAt (content(), inRow (0, textX)));
    content().mouseDoubleClick (pressAt (content(), inRow (0, textX), 2));
    // The header eye without onSnapshotsVisibilityToggled does nothing, and it never edits the
    // model itself.
    panel->mouseDown (pressAt (*panel, panel->getVisibilityButtonBounds().getCentre().toFloat()));
    content().mouseDown (pressAt (content(), inRow (0, removeX)));

    EXPECT_TRUE (model.snapshots.isEmpty());
    EXPECT_TRUE (content().getRows().isEmpty());
    // The removal is the only edit, so it is the only undo state.
    EXPECT_EQ (model.undoStates.size(), 1);
}

TEST_F (SnapshotsPanelTest, StaleRowsStayHarmless)
{
    auto* s = addFullSnapshot (model);
    model.notifyListeners();

    // The model changed without telling anyone: the rows still name the old parts.
    s->strokes.clearQuick();
    s->meters.clearQuick();
    const auto callsBefore = listener.calls;
    content().mouseDown (pressAt (content(), inRow (5, eyeX)));   // the meter row
    // The press on the stale row still records an undo state and notifies; that notification
    // rebuilds the rows from the model, leaving heading, FFT and RTA.
    EXPECT_EQ (model.undoStates.size(), 1);
    EXPECT_EQ (listener.calls, callsBefore + 1);
    EXPECT_EQ (content().getRows().size(), 3);

    // A snapshot taken out of the model (but still alive) is deleted from its row: nobody is told.
    std::unique_ptr<Snapshot> outside (model.snapshots.removeAndReturn (0));
    int deleted = 0;
    panel->onSnapshotDeleted = [&] { ++deleted; };
    const auto callsThen = listener.calls;
    content().mouseDown (pressAt (content(), inRow (0, removeX)));
    EXPECT_EQ (deleted, 1);
    // The deletion from a stale row still records an undo state, but no model notification
    // follows.
    EXPECT_EQ (model.undoStates.size(), 2);
    EXPECT_EQ (listener.calls, callsThen);
}

TEST_F (SnapshotsPanelTest, HeaderEyeAsksTheHostAndLeavesTheFlag)
{
    juce::Array<bool> asked;
    panel->onSnapshotsVisibilityToggled = [&] (bool wanted) { asked.add (wanted); };
    const auto button = panel->getVisibilityButtonBounds();
    // A 12 by 12 button 24 pixels from the right edge, spanning x 276 to 288 and y 16 to 28.
    EXPECT_EQ (button, juce::Rectangle<int> (panelWidth - 24, 16, 12, 12));

    // Truncated toward zero: 287.9 is still on the button, 288 is not.
    const struct { juce::Point<float> at; bool hit; } cases[] = {
        { { 276.0f, 16.0f }, true }, { { 287.9f, 27.9f }, true }, { { 288.0f, 20.0f }, false },
        { { 275.9f, 20.0f }, false }, { { 280.0f, 28.0f }, false }, { { 280.0f, 15.9f }, false },
    };

    for (const auto& c : cases)
    {
        asked.clearQuick();
        panel->mouseDown (pressAt (*panel, c.at));
        EXPECT_EQ (asked.size(), c.hit ? 1 : 0) << c.at.toString();
    }

    asked.clearQuick();
    // Each press asks for the opposite of the model's flag, here false, whatever the button or
    // click count.
    panel->mouseDown (pressAt (*panel, { 280.0f, 20.0f }, 1));
    panel->mouseDown (pressAt (*panel, { 280.0f, 20.0f }, 2, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (asked, juce::Array<bool> ({ false, false }));
    // The panel only asks; the host decides whether to change the flag.
    EXPECT_TRUE (model.snapshotsVisible);

    model.snapshotsVisible = false;
    panel->mouseDown (pressAt (*panel, { 280.0f, 20.0f }));
    // With the flag off, the same press asks for true.
    EXPECT_EQ (asked.getLast(), true);
}

TEST_F (SnapshotsPanelTest, HoverFollowsThePointerOverRowsAndZones)
{
    addFullSnapshot (model);
    model.notifyListeners();

    // Headings have remove, eye and download zones; part rows such as the RTA row have only the
    // eye.
    const struct { juce::Point<float> at; int row; int zone; } cases[] = {
        { inRow (0, removeX), 0, PanelRowZone::remove },
        { inRow (0, eyeX), 0, PanelRowZone::eye },
        { inRow (0, downloadX), 0, PanelRowZone::download },
        { inRow (0, textX), 0, PanelRowZone::none },
        { inRow (2, eyeX), 2, PanelRowZone::eye },
        { inRow (2, removeX), 2, PanelRowZone::none },
        { inRow (2, downloadX), 2, PanelRowZone::none },
        { { textX, 300.0f }, -1, PanelRowZone::none },
    };

    for (const auto& c : cases)
    {
        content().mouseMove (rackhold::test::mouseAt (content(), c.at));
        EXPECT_EQ (content().getHoverRow(), c.row) << c.at.toString();
        EXPECT_EQ (content().getHoverZone(), c.zone) << c.at.toString();
        // The pointing-hand cursor shows exactly when the pointer is over a zone.
        EXPECT_EQ (content().getMouseCursor() == juce::MouseCursor::PointingHandCursor, c.zone != PanelRowZone::none);
    }

    content().mouseMove (rackhold::test::mouseAt (content(), inRow (0, eyeX)));
    // Leaving the content clears the hover row and zone and restores the normal cursor.
    content().mouseExit (rackhold::test::mouseAt (content(), inRow (0, eyeX)));
    EXPECT_EQ (content().getHoverRow(), -1);
    EXPECT_EQ (content().getHoverZone(), PanelRowZone::none);
    EXPECT_EQ (content().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // The header's cursor follows its eye button in the same way.
    panel->mouseMove (rackhold::test::mouseAt (*panel, { 280.0f, 20.0f }));
    EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    panel->mouseMove (rackhold::test::mouseAt (*panel, { 100.0f, 20.0f }));
    EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

namespace
{
    // Sum of the absolute channel differences, from 0 for equal colours up to 765; alpha is
    // ignored.
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    }

    /** The pixels of an area (in image coordinates) that stand out from the background colour. */
    juce::Array<juce::Point<int>> inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
    {
        // A pixel counts as ink when its distance from the background exceeds 24.
        juce::Array<juce::Point<int>> ink;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (distance (image.getPixelAt (x, y), background) > 24)
                    ink.add ({ x, y });
        return ink;
    }

    int strongestInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
    {
        int strongest = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                strongest = juce::jmax (strongest, distance (image.getPixelAt (x, y), background));
        return strongest;
    }
}

TEST_F (SnapshotsPanelTest, PaintsHeaderAndOneBackgroundPerSnapshot)
{
    addFullSnapshot (model);
    model.snapshots.add (new Snapshot())->note = "second";
    model.notifyListeners();
    // Clearing the hover keeps the group fills unlit for the pixel checks.
    content().mouseExit (rackhold::test::mouseAt (content(), {}));

    const auto image = rackhold::test::renderComponent (*panel, "snapshots-panel");
    const auto panelFill = Theme::panelFill();
    // A group's background is the row fill laid over the panel fill.
    const auto groupFill = panelFill.overlaidWith (Theme::rowFill());

    EXPECT_GT (inkIn (image, { 8, 10, 80, 24 }, panelFill).size(), 30);                      // "Snapshots"
    EXPECT_GT (inkIn (image, panel->getVisibilityButtonBounds(), panelFill).size(), 10);      // eye
    // The separator line lies at y = 44, the bottom of the header.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (150, 44), panelFill.overlaidWith (Theme::separator())));

    // The first group spans its six rows (0 ... 154), the second starts below it.
    for (const auto y : { 44 + 2, 44 + 80, 44 + 151 })
        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (12, y), groupFill)) << y;
    // The group's fill ends two pixels before its last row does, at 152 of 154, so 44 + 152 and 44
    // + 155 show the panel between groups.
    for (const auto y : { 44 + 152, 44 + 155 })
        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (12, y), panelFill)) << y;
    // 20 pixels into the second group, its own fill shows again.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (12, 44 + 154 + 20), groupFill));
    // The group fill starts to the right of x = 2, so it is inset from the panel's left edge.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (2, 44 + 80), panelFill));

    // A heading's text starts at 8, a part row's at 22; the meter row carries its suffix.
    const auto fftRow = row (1).y + 44, hum = row (3).y + 44, meterRow = row (5).y + 44;
    // Part-row text starts at x = 22, so 8 to 22 stays blank on the FFT row, while the heading's
    // text starts at 8.
    EXPECT_TRUE (inkIn (image, { 8, fftRow, 14, 22 }, groupFill).isEmpty());
    EXPECT_FALSE (inkIn (image, { 22, fftRow, 10, 22 }, groupFill).isEmpty());
    EXPECT_FALSE (inkIn (image, { 8, 44 + 7, 10, 16 }, groupFill).isEmpty());
    // A stroke row shows no suffix to the right of its label, unlike the meter row.
    EXPECT_TRUE (inkIn (image, { 75, hum, 160, 22 }, groupFill).isEmpty());
    EXPECT_GT (inkIn (image, { 75, meterRow, 160, 22 }, groupFill).size(), 20);
}

TEST_F (SnapshotsPanelTest, AGroupLightsUpWhileThePointerIsOnAnyOfItsRows)
{
    addFullSnapshot (model);
    model.notifyListeners();
    const auto groupFill = Theme::panelFill().overlaidWith (Theme::rowFill());
    // A hovered group is tinted with the scrollbar thumb colour on top of its normal fill.
    const auto hoveredFill = groupFill.overlaidWith (Theme::scrollbarThumb());
    // The delete icon of the heading row, 20 pixels from the right edge and 16 below the list's
    // top.
    const auto deleteIcon = juce::Rectangle<int> (panelWidth - 20, 44 + 16, 12, 12);
    const auto reddish = [&] (const juce::Image& image)
    {
        int count = 0;
        for (auto p : inkIn (image, deleteIcon, hoveredFill))
            count += image.getPixelAt (p.x, p.y).getRed() - image.getPixelAt (p.x, p.y).getGreen() > 60 ? 1 : 0;
        return count;
    };

    // Hovering any of the group's rows lights the whole group, but only the remove zone turns the
    // delete icon red.
    const struct { juce::Point<float> at; bool lit; bool red; } cases[] = {
        { { textX, 300.0f }, false, false },
        { inRow (4, textX), true, false },
        { inRow (5, eyeX), true, false },
        { inRow (0, eyeX), true, false },
        { inRow (0, removeX), true, true },
    };

    for (const auto& c : cases)
    {
        content().mouseMove (rackhold::test::mouseAt (content(), c.at));
        const auto image = rackhold::test::renderComponent (*panel, "snapshots-panel-hover");
        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (6, 44 + 80), c.lit ? hoveredFill : groupFill)) << c.at.toString();
        EXPECT_EQ (reddish (image) > 5, c.red) << c.at.toString();
    }
}

TEST_F (SnapshotsPanelTest, HidingASnapshotDimsItsPartsButKeepsTheirOwnEyes)
{
    auto* s = addFullSnapshot (model);
    model.notifyListeners();
    content().mouseExit (rackhold::test::mouseAt (content(), {}));
    const auto groupFill = Theme::panelFill().overlaidWith (Theme::rowFill());
    const auto fftTop = 44 + row (1).y;
    // The FFT row's eye: without a scrollbar the right edge is 300, so the icon starts at 261.
    const auto eyeArea = juce::Rectangle<int> (panelWidth - 39, fftTop + 5, 12, 12);
    const auto textArea = juce::Rectangle<int> (22, fftTop + 3, 40, 16);

    // Both flags are set directly, with no notification; painting reads them as they stand.
    const auto render = [&] (bool snapshotVisible, bool fftVisible)
    {
        s->visible = snapshotVisible;
        s->fftLayerVisible = fftVisible;
        return rackhold::test::renderComponent (*panel, "snapshots-panel-dim");
    };

    const auto shown = render (true, true);
    const auto snapshotHidden = render (false, true);
    const auto partHidden = render (true, false);

    // The hidden snapshot's part keeps the open eye (the same shape, only fainter) ...
    const auto shownEye = inkIn (shown, eyeArea, groupFill);
    const auto dimmedEye = inkIn (snapshotHidden, eyeArea, groupFill);
    ASSERT_GT (shownEye.size(), 10);
    // A hidden snapshot paints its parts' eyes with weaker ink than a shown one.
    EXPECT_LT (strongestInk (snapshotHidden, eyeArea, groupFill), strongestInk (shown, eyeArea, groupFill));
    // Every dimmed eye pixel is also an open-eye pixel: the same shape, only fainter.
    for (auto p : dimmedEye)
        EXPECT_TRUE (shownEye.contains (p)) << p.toString();

    // ... while a hidden part shows the crossed-out eye.
    int outsideOpenEye = 0;
    // Counts the ink that the open eye does not cover, which is the cross-out stroke.
    for (auto p : inkIn (partHidden, eyeArea, groupFill))
        outsideOpenEye += shownEye.contains (p) ? 0 : 1;
    EXPECT_GT (outsideOpenEye, 3);

    // Both dim the text.
    const auto shownText = strongestInk (shown, textArea, groupFill);
    // Hiding either the snapshot or the part cuts the strongest text ink to below two thirds.
    EXPECT_LT (strongestInk (snapshotHidden, textArea, groupFill), shownText * 2 / 3);
    EXPECT_LT (strongestInk (partHidden, textArea, groupFill), shownText * 2 / 3);
}

TEST_F (SnapshotsPanelTest, FollowsTheTheme)
{
    Theme::setMode (Theme::ThemeMode::dark);
    addFullSnapshot (model);
    model.notifyListeners();
    // The scrollbar thumb colour follows the theme, both when it is set and after the mode
    // changes.
    EXPECT_EQ (panel->getViewport().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), Theme::scrollbarThumb());
    const auto dark = rackhold::test::renderComponent (*panel, "snapshots-panel-dark");

    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_EQ (panel->getViewport().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), Theme::scrollbarThumb());
    EXPECT_NE (Theme::darkPalette().ink, Theme::lightPalette().ink);
    const auto light = rackhold::test::renderComponent (*panel, "snapshots-panel-light");

    // Icons are rebuilt in the new text colour: light ink on the dark panel, dark ink on the light one.
    const auto eye = panel->getVisibilityButtonBounds();
    const auto inkBrightness = [eye] (const juce::Image& image)
    {
        // Sampled 4 pixels left of the eye button, on the header's plain fill.
        auto background = image.getPixelAt (eye.getX() - 4, eye.getY()).getPerceivedBrightness();
        auto extreme = background;
        for (int y = eye.getY(); y < eye.getBottom(); ++y)
            for (int x = eye.getX(); x < eye.getRight(); ++x)
            {
                const auto b = image.getPixelAt (x, y).getPerceivedBrightness();
                if (std::abs (b - background) > std::abs (extreme - background))
                    extreme = b;
            }
        // Signed difference between the pixel furthest from the background and the background:
        // above zero for light ink, below for dark.
        return extreme - background;
    };
    EXPECT_GT (inkBrightness (dark), 0.2f);
    EXPECT_LT (inkBrightness (light), -0.2f);
    // Group fills also change with the mode.
    EXPECT_NE (dark.getPixelAt (12, 44 + 80), light.getPixelAt (12, 44 + 80));
}

TEST_F (SnapshotsPanelTest, ScrollBarThumbWearsTheThemeInk)
{
    Theme::setMode (Theme::ThemeMode::dark);

    // Three groups of 154 pixels make 462, more than the 356 of the list, so the scrollbar shows.
    for (int i = 0; i < 3; ++i)
        addFullSnapshot (model);

    model.notifyListeners();
    rackhold::test::expectThumbInTheThemeInk (*panel, panel->getViewport(), "snapshots-panel-overflow-");
}

TEST_F (SnapshotsPanelTest, RowsEndAtTheVisibleRightEdgeAndFollowTheScrollBar)
{
    Theme::setMode (Theme::ThemeMode::dark);
    auto& viewport = panel->getViewport();
    const auto groupFill = Theme::panelFill().overlaidWith (Theme::rowFill());
    int deleted = 0;
    panel->onSnapshotDeleted = [&] { ++deleted; };

    // Runs once with the default look, whose bar is 8 pixels wide, and once with the 18-pixel wide
    // look.
    for (auto* look : { (juce::LookAndFeel*) nullptr, (juce::LookAndFeel*) &wideScrollBarLook })
    {
        panel->setLookAndFeel (look);
        const auto barWidth = look == nullptr ? 8 : 18;
        const auto lookName = juce::String (barWidth) + "px-bar";
        ASSERT_EQ (viewport.getScrollBarThickness(), barWidth);

        const auto expectListWidth = [&] (bool barShown, const juce::String& when)
        {
            rackhold::test::expectListBesideTheBar (viewport, content(), barShown, when + ", " + lookName);
        };

        // a group of six rows is 154 pixels high: two fit the 356 of the list, the third brings the bar
        model.snapshots.clear();

        // The first two groups take 308 of 356 pixels; the third brings the scrollbar.
        for (int n = 1; n <= 3; ++n)
        {
            addFullSnapshot (model);
            model.notifyListeners();
            expectListWidth (n == 3, juce::String (n) + " snapshots");
        }

        // With the bar shown this is the panel width minus the bar.
        const auto visibleRight = viewport.getMaximumVisibleWidth();

        // every zone of the heading row is measured from the visible right edge
        const struct { float x; int zone; } cases[] = {
            { (float) visibleRight - 23.5f, PanelRowZone::remove },
            { (float) visibleRight - 0.5f, PanelRowZone::remove },
            { (float) visibleRight - 30.0f, PanelRowZone::eye },
            { (float) visibleRight - 50.0f, PanelRowZone::download },
            { (float) visibleRight - 60.0f, PanelRowZone::none },
        };

        for (const auto& c : cases)
        {
            // These points hit the content, not the scrollbar.
            EXPECT_EQ (viewport.getComponentAt (inRow (0, c.x).toInt()), &content()) << c.x << ", " << lookName;
            content().mouseMove (rackhold::test::mouseAt (content(), inRow (0, c.x)));
            EXPECT_EQ (content().getHoverZone(), c.zone) << c.x << ", " << lookName;
        }

        content().mouseExit (rackhold::test::mouseAt (content(), {}));
        const auto image = rackhold::test::renderComponent (*panel, "snapshots-panel-overflow-" + lookName);
        rackhold::test::expectRowEndsAt (image, visibleRight, 44, 44 + 154, groupFill, Theme::panelFill());
        // The close icon sits 20 pixels left of the visible edge, not the panel's edge.
        rackhold::test::expectIconAt (image, *Icons::closeCircle (Theme::textBody()),
                                      { visibleRight - 20, 44 + 16, 12, 12 }, 0.55f, groupFill);

        // At 600 the list is 556 pixels high, enough for 462, so the bar goes away; back at 400 it
        // returns.
        panel->setSize (panelWidth, 600);
        expectListWidth (false, "taller panel");
        panel->setSize (panelWidth, 400);
        expectListWidth (true, "panel as before");

        // 6 pixels inside the visible edge lies in the remove zone, so one snapshot goes.
        content().mouseDown (pressAt (content(), inRow (0, (float) visibleRight - 6.0f)));
        EXPECT_EQ (model.snapshots.size(), 2) << lookName;
        // Two groups fit, so the bar hides and rows again reach the full panel width.
        expectListWidth (false, "2 snapshots after a deletion");

        const auto wide = rackhold::test::renderComponent (*panel, "snapshots-panel-fits-" + lookName);
        rackhold::test::expectRowEndsAt (wide, panelWidth, 44, 44 + 154, groupFill, Theme::panelFill());
    }

    // One deletion for each look.
    EXPECT_EQ (deleted, 2);
    // Clears the look so the panel no longer refers to the test's look.
    panel->setLookAndFeel (nullptr);
}

TEST_F (SnapshotsPanelTest, RowPressesTakeTheSnapshotOfTheirRowWhateverItsId)
{
    // Each snapshot keeps one meter, so that it is read at all and has a part row.
    static constexpr auto withoutIds = "<Annotations><Snapshot note='n0'><M freq='100'/></Snapshot>"
                                       "<Snapshot note='n1'><M freq='1000'/></Snapshot>"
                                       "<Snapshot note='n2'><M freq='5000'/></Snapshot></Annotations>";
    // What each press does to its snapshot: takes it out (no mark), marks it, or hands it to the host.
    const struct { const char* name; float x; bool onPartRow, doubleClick; const char* mark; } actions[] = {
        { "delete", removeX, false, false, nullptr }, { "eye", eyeX, false, false, " hidden" },
        { "meter eye", eyeX, true, false, " meter hidden" }, { "download", downloadX, false, false, "" },
        { "click", textX, false, false, "" }, { "double-click", textX, false, true, "" },
    };

    // One string per snapshot in model order, marking whether the snapshot or its first meter is
    // hidden.
    const auto describe = [this]
    {
        juce::StringArray snapshots;

        for (auto* s : model.snapshots)
            snapshots.add (s->note + (s->visible ? "" : " hidden") + (s->meters.getFirst().visible ? "" : " meter hidden"));

        return snapshots;
    };

    const void* handedOver = nullptr;
    // All three report callbacks share one lambda that records the pointer handed over.
    panel->onSnapshotClicked = panel->onSnapshotDoubleClicked = panel->onSnapshotDownload = [&] (Snapshot* s) { handedOver = s; };

    for (const auto copied : { false, true })
    {
        for (const auto removedUnannounced : { false, true })
        {
            for (const auto& action : actions)
            {
                for (int target = 0; target < 3; ++target)
                {
                    SCOPED_TRACE (juce::String (copied ? "copies of the host, id and all" : "read without ids")
                                  + (removedUnannounced ? ", removed by the host unannounced" : "")
                                  + ", snapshot " + juce::String (target) + ", " + action.name);
                    // Re-reads the document on every pass, so each case starts from three fresh
                    // visible snapshots.
                    model.fromXml (*juce::parseXML (withoutIds));

                    // A host's copies share the id of the snapshot they were made from.
                    model.snapshots[0]->id = copied ? juce::Uuid() : juce::Uuid::null();

                    // Copies replace snapshots 1 and 2, sharing snapshot 0's id; only their notes
                    // tell them apart.
                    for (int i = 1; copied && i < 3; ++i)
                        model.snapshots.set (i, new Snapshot (*model.snapshots[0]))->note = "n" + juce::String (i);

                    model.notifyListeners();
                    const Snapshot* pointedAt = model.snapshots[target];
                    auto heading = 0;

                    // The heading is found by pointer, not by index or id.
                    while (row (heading).kind != Kind::snapshot || row (heading).snapshot != pointedAt)
                        ++heading;

                    // These snapshots hold no FFT or RTA data, so the meter row comes right after
                    // the heading.
                    const auto position = inRow (action.onPartRow ? heading + 1 : heading, action.x);

                    // The model changes without notifying, so the rows still refer to the snapshot
                    // taken out.
                    if (removedUnannounced)
                        model.snapshots.remove (target);

                    // The expectation is taken after any removal, so a press on the removed
                    // snapshot must leave the list as it is.
                    auto expected = describe();
                    handedOver = nullptr;

                    if (action.doubleClick)
                        content().mouseDoubleClick (pressAt (content(), position, 2));
                    else
                        content().mouseDown (pressAt (content(), position));

                    // A snapshot the document no longer holds is neither changed nor handed over.
                    if (removedUnannounced)
                        pointedAt = nullptr;
                    else if (action.mark == nullptr)
                        expected.remove (target);
                    else
                        expected.set (target, expected[target] + action.mark);

                    EXPECT_EQ (describe().joinIntoString ("|"), expected.joinIntoString ("|"));
                    // An empty mark means the press hands the snapshot to the host.
                    const auto handsOver = action.mark != nullptr && *action.mark == '\0';
                    // Handing over is expected only when the snapshot is still in the model.
                    EXPECT_EQ (handedOver, handsOver ? pointedAt : nullptr);
                }
            }
        }
    }
}
