/*
 * Drives a LayersPanel over an AnnotationModel with synthetic mouse events and checks the list it
 * builds: a 22-pixel heading per record kind, measurements before drawings, and one row per record
 * whose height follows its wrapped label. Records are pushed straight into the model's arrays and
 * only appear after notifyListeners rebuilds the rows. Row presses fall into check box, body, eye
 * and delete zones measured from the list's visible right edge. Edits push an undo state before
 * listeners hear of them, and picks go to host callbacks. Further tests cover the header buttons,
 * the max-level provider's timer, the theme colours and the scroll bar.
 */
#include <cmath>
#include <gtest/gtest.h>
#include "kit/Icons.h"
#include "kit/annotations/LayersPanel.h"
#include "kit/SyntheticMouse.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/PanelListChecks.h"
#include "app/ViewPixels.h"

namespace
{
    using rackhold::test::mouseAt;
    using rackhold::test::pressAt;

    // The zone x positions at the end of this namespace assume rows this wide, with no scroll bar
    // showing.
    constexpr int panelWidth = 240;

    // Records how many undo states the model held each time it notified, so a test can see that an
    // edit pushed its undo state before listeners were told. It registers in its constructor and
    // unregisters in its destructor, so it must not outlive the model.
    struct NotificationLog : AnnotationModel::Listener
    {
        explicit NotificationLog (AnnotationModel& m) : model (m)  { model.addListener (this); }
        ~NotificationLog() override                                 { model.removeListener (this); }
        void annotationModelChanged() override                      { undoStatesAtNotification.add (model.undoStates.size()); }

        AnnotationModel& model;
        juce::Array<int> undoStatesAtNotification;
    };

    class LayersPanelTest : public rackhold::test::ThemeFixture
    {
    protected:
        // Dark mode is set before the panel is built; the 400-pixel height leaves a 44-pixel
        // header and a 356-pixel list, as the first test checks.
        void SetUp() override
        {
            ThemeFixture::SetUp();
            Theme::setMode (Theme::ThemeMode::dark);
            panel = std::make_unique<LayersPanel> (model);
            panel->setSize (panelWidth, 400);
        }

        void TearDown() override
        {
            panel.reset();
            ThemeFixture::TearDown();
        }

        // Adds straight to the model without notifying: the panel's rows stay as they were until
        // the caller calls notifyListeners.
        Measurement& addMeasurement (float freq, const juce::String& note = {})
        {
            auto* m = model.measurements.add (new Measurement());
            m->freq = freq;
            m->note = note;
            return *m;
        }

        // Each frequency becomes a point at -20 dB; an empty list leaves a stroke with no points,
        // which the label test relies on.
        Stroke& addStroke (std::initializer_list<float> freqs, const juce::String& note = {})
        {
            auto* s = model.strokes.add (new Stroke());
            s->note = note;

            for (auto f : freqs)
                s->points.add ({ f, -20.0f });

            return *s;
        }

        LayersPanel::Content& content()         { return panel->getContent(); }
        const LayersPanel::Row& row (int i)     { return content().getRows().getReference (i); }
        // Vertical centre of row i in content coordinates: a record row at y 22 that is 44 high
        // gives 44.
        float middleOf (int i)                   { return (float) row (i).y + (float) row (i).height * 0.5f; }

        // Declared before the panel, so the model is destroyed after the panel that lists it,
        // since members go in reverse order.
        AnnotationModel model;
        rackhold::test::WideScrollBarLook wideScrollBarLook;   // outlives the panel that may wear it
        std::unique_ptr<LayersPanel> panel;
    };

    // zones of a 240-pixel row: delete x > 216, eye 198 < x <= 216, check box x < 28
    constexpr float eyeX = 205.0f, deleteX = 230.0f, checkBoxX = 15.0f, bodyX = 100.0f;
}

//==============================================================================
TEST_F (LayersPanelTest, ListsNothingUntilThereAreRecords)
{
    // With no records the content keeps a height of 1 rather than 0, and the list starts under the
    // 44-pixel header.
    model.notifyListeners();
    EXPECT_TRUE (content().getRows().isEmpty());
    EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, panelWidth, 1));
    EXPECT_EQ (panel->getViewport().getBounds(), juce::Rectangle<int> (0, 44, panelWidth, 356));

    addStroke ({ 100.0f, 200.0f });
    model.notifyListeners();
    ASSERT_EQ (content().getRows().size(), 2);
    EXPECT_TRUE (row (0).isHeader);
    EXPECT_EQ (row (0).text, "Drawing");
    EXPECT_EQ (row (0).y, 0);
    EXPECT_EQ (row (0).height, 22);
    EXPECT_EQ (row (1).y, 22);
    EXPECT_EQ (row (1).stroke, model.strokes[0]);
    // One heading plus one record row: 22 + 44 = 66.
    EXPECT_EQ (content().getHeight(), 22 + 44);

    addMeasurement (440.0f);
    model.notifyListeners();
    ASSERT_EQ (content().getRows().size(), 4);
    // Measurements are listed before drawings, so the new heading takes row 0 and pushes the
    // Drawing heading down to 22 + 44 = 66; the total is 66 + 66 = 132.
    EXPECT_EQ (row (0).text, "Measurement");
    EXPECT_EQ (row (1).measurement, model.measurements[0]);
    EXPECT_EQ (row (2).text, "Drawing");
    EXPECT_EQ (row (2).y, 66);
    EXPECT_EQ (row (3).y, 88);
    EXPECT_EQ (content().getHeight(), 132);
}

TEST_F (LayersPanelTest, LabelsRecordsByNoteOrFrequency)
{
    struct MeasurementCase { float freq; const char* note; const char* label; };

    // An empty note falls back to the frequency, a note of only spaces shows "(no note)", and
    // other notes are trimmed.
    for (const auto& c : { MeasurementCase { 440.7f, "", "440 Hz" }, MeasurementCase { 1000.0f, "", "1.0k Hz" },
                           MeasurementCase { 12345.0f, "", "12.3k Hz" }, MeasurementCase { 440.0f, "   ", "(no note)" },
                           MeasurementCase { 440.0f, " kick ", "kick" } })
        addMeasurement (c.freq, c.note);

    // A stroke with no points and no note is expected to read "(no note)"; one whose ends print
    // the same shows a single frequency.
    addStroke ({});
    addStroke ({ 100.0f, 100.3f });
    addStroke ({ 2500.0f, 100.0f });
    addStroke ({ 100.0f }, "low end");
    model.notifyListeners();

    // Indexed from row 1: rows 1 to 5 are the measurements, row 6 is the Drawing heading (the
    // skipped nullptr slot) and rows 7 to 10 are the strokes.
    const char* expected[] = { "440 Hz", "1.0k Hz", "12.3k Hz", "(no note)", "kick", nullptr,
                               "(no note)", "100 Hz", "100 Hz - 2.5k Hz", "low end" };

    ASSERT_EQ (content().getRows().size(), 11);

    for (int i = 0; i < 10; ++i)
    {
        if (expected[i] != nullptr)
        {
            EXPECT_EQ (row (i + 1).lines, juce::StringArray (expected[i])) << i;
        }
    }
}

TEST_F (LayersPanelTest, RowHeightFollowsTheWrappedLines)
{
    addMeasurement (100.0f, "one");
    addMeasurement (100.0f, "one\ntwo");
    addMeasurement (100.0f, "one\ntwo\nthree");
    model.notifyListeners();

    // One line keeps the 44-pixel minimum; from two lines on, each line adds 16 (46 to 62), so the
    // third row starts at 22 + 44 + 46 = 112.
    EXPECT_EQ (row (1).height, 44);
    EXPECT_EQ (row (2).height, 46);
    EXPECT_EQ (row (3).height, 62);
    EXPECT_EQ (row (3).lines.size(), 3);
    EXPECT_EQ (row (3).y, 22 + 44 + 46);
}

TEST_F (LayersPanelTest, OnlyRecordRowsAreFoundAtAPosition)
{
    addMeasurement (100.0f);
    addStroke ({ 100.0f });
    model.notifyListeners();

    // Headings answer -1, as does space outside the list; a record row covers [y, y + height), so
    // 65.9 is still row 1 while 66 is the Drawing heading and 132 is past the end.
    for (const auto& [y, index] : std::initializer_list<std::pair<float, int>> {
             { -1.0f, -1 }, { 0.0f, -1 }, { 21.9f, -1 }, { 22.0f, 1 }, { 65.9f, 1 },
             { 66.0f, -1 }, { 88.0f, 3 }, { 131.9f, 3 }, { 132.0f, -1 }, { 500.0f, -1 } })
        EXPECT_EQ (content().rowIndexAt (y), index) << y;
}

TEST_F (LayersPanelTest, MeasurementRowPressesShowDeleteOrPick)
{
    auto& m = addMeasurement (440.0f);
    const auto id = m.id;
    model.notifyListeners();
    NotificationLog log (model);

    Measurement* picked = nullptr;
    panel->onMeasurementClicked = [&] (Measurement* x) { picked = x; };

    // At checkBoxX a measurement row has no check box, so the press falls into the body and picks;
    // a right-button press picks too. Neither touches the undo stack or notifies.
    content().mouseDown (pressAt (content(), { checkBoxX, middleOf (1) }));
    EXPECT_EQ (picked, &m) << "a measurement has no check box";
    picked = nullptr;
    content().mouseDown (pressAt (content(), { bodyX, middleOf (1) }, 1, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (picked, &m);
    EXPECT_TRUE (model.undoStates.isEmpty() && log.undoStatesAtNotification.isEmpty());

    picked = nullptr;
    // The eye press hides the record, pushes one undo state and only then notifies, once.
    content().mouseDown (pressAt (content(), { eyeX, middleOf (1) }));
    EXPECT_FALSE (m.visible);
    EXPECT_EQ (log.undoStatesAtNotification, juce::Array<int> ({ 1 })) << "undo state first, then one notification";

    int deletedCalls = 0;
    panel->onItemDeleted = [&]
    {
        ++deletedCalls;
        EXPECT_TRUE (model.measurements.isEmpty());
        EXPECT_TRUE (content().getRows().isEmpty()) << "the list is rebuilt before the host hears of it";
    };
    // Delete removes the record, rebuilds the rows, then tells the host; it is the second undo
    // state and does not pick.
    content().mouseDown (pressAt (content(), { deleteX, middleOf (1) }));
    EXPECT_EQ (deletedCalls, 1);
    EXPECT_EQ (log.undoStatesAtNotification, juce::Array<int> ({ 1, 2 }));
    EXPECT_EQ (picked, nullptr);

    // The first undo brings back the deleted record with its id and still hidden; the second
    // undoes the hide.
    model.undo();
    ASSERT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (model.measurements[0]->id, id);
    EXPECT_FALSE (model.measurements[0]->visible);
    model.undo();
    EXPECT_TRUE (model.measurements[0]->visible);
}

TEST_F (LayersPanelTest, StrokeRowPressesShowTickDeleteOrPick)
{
    auto& s = addStroke ({ 100.0f, 200.0f });
    model.notifyListeners();
    NotificationLog log (model);

    Stroke* picked = nullptr;
    int toggles = 0;
    panel->onStrokeClicked = [&] (Stroke* x) { picked = x; };
    panel->onStrokeCompletedToggled = [&] { ++toggles; EXPECT_TRUE (s.completed); };

    // A middle-button press on the check box still ticks the stroke. The tick pushes an undo state
    // and calls onStrokeCompletedToggled after completed is set, but notifies no listener.
    content().mouseDown (pressAt (content(), { checkBoxX, middleOf (1) }, 1, juce::ModifierKeys::middleButtonModifier));
    EXPECT_TRUE (s.completed);
    EXPECT_EQ (toggles, 1);
    EXPECT_EQ (model.undoStates.size(), 1);
    EXPECT_TRUE (log.undoStatesAtNotification.isEmpty()) << "the done mark notifies nobody";
    EXPECT_EQ (picked, nullptr);

    content().mouseDown (pressAt (content(), { bodyX, middleOf (1) }));
    EXPECT_EQ (picked, &s);

    content().mouseDown (pressAt (content(), { eyeX, middleOf (1) }));
    EXPECT_FALSE (s.visible);
    // The eye press is the second undo state and the first change listeners hear about.
    EXPECT_EQ (log.undoStatesAtNotification, juce::Array<int> ({ 2 }));

    // Two undos roll back the hide and then the tick.
    model.undo();
    model.undo();
    ASSERT_EQ (model.strokes.size(), 1);
    EXPECT_FALSE (model.strokes[0]->completed) << "undo restores the done mark";

    // no host callbacks: the edit still happens
    panel->onStrokeCompletedToggled = nullptr;
    // Rebuilds the rows against the model as it stands after the undos, so row 1 points at the
    // current stroke before delete is pressed.
    model.notifyListeners();
    content().mouseDown (pressAt (content(), { deleteX, middleOf (1) }));
    EXPECT_TRUE (model.strokes.isEmpty());
}

TEST_F (LayersPanelTest, DoubleClicksPickOutsideTheButtonsAndNeverToggleTwice)
{
    auto& m = addMeasurement (440.0f);
    auto& s = addStroke ({ 100.0f });
    model.notifyListeners();

    juce::Array<void*> doubleClicked;
    panel->onMeasurementDoubleClicked = [&] (Measurement* x) { doubleClicked.add (x); };
    panel->onStrokeDoubleClicked = [&] (Stroke* x) { doubleClicked.add (x); };

    // the framework delivers the first press, the second press with a click count of 2, then the double click
    content().mouseDown (pressAt (content(), { eyeX, middleOf (1) }));
    // The press with a click count of 2 does not toggle the eye back, and a double click on the
    // eye picks nothing.
    content().mouseDown (pressAt (content(), { eyeX, middleOf (1) }, 2));
    content().mouseDoubleClick (pressAt (content(), { eyeX, middleOf (1) }, 2));
    EXPECT_FALSE (m.visible);
    EXPECT_TRUE (doubleClicked.isEmpty());

    // On the stroke row only the body takes a double click; delete, eye and the stroke's check box
    // ignore it.
    for (const auto x : { deleteX, eyeX, checkBoxX, bodyX })
        content().mouseDoubleClick (pressAt (content(), { x, middleOf (3) }, 2));

    // A measurement has no check box, so double clicks at both checkBoxX and bodyX open it, giving
    // the two &m entries; the heading at y 10 adds nothing.
    for (const auto x : { deleteX, eyeX, checkBoxX, bodyX })
        content().mouseDoubleClick (pressAt (content(), { x, middleOf (1) }, 2));

    content().mouseDoubleClick (pressAt (content(), { bodyX, 10.0f }, 2));
    EXPECT_EQ (doubleClicked, juce::Array<void*> ({ &s, &m, &m }));
}

TEST_F (LayersPanelTest, HeadingsTakeNoPressesAndNoHover)
{
    addMeasurement (440.0f);
    model.notifyListeners();

    int calls = 0;
    panel->onMeasurementClicked = [&] (Measurement*) { ++calls; };
    panel->onItemDeleted = [&] { ++calls; };

    for (const auto x : { checkBoxX, bodyX, eyeX, deleteX })
    {
        // y 10 lies in the Measurement heading, which has no zones whatever the x.
        content().mouseDown (pressAt (content(), { x, 10.0f }));
        content().mouseMove (mouseAt (content(), { x, 10.0f }));
        EXPECT_EQ (content().getHoverRow(), -1);
        EXPECT_EQ (content().getHoverZone(), PanelRowZone::none);
    }

    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (model.undoStates.isEmpty());
    EXPECT_TRUE (model.measurements[0]->visible);
}

TEST_F (LayersPanelTest, HoverFollowsThePointerAndSurvivesARebuild)
{
    addMeasurement (440.0f);
    addMeasurement (880.0f);
    model.notifyListeners();

    struct Case { float x; int row; int zone; };

    // x 198 is just left of the eye zone, so it hovers row 1 with no zone; the cursor is a
    // pointing hand only over a zone.
    for (const auto c : { Case { eyeX, 1, PanelRowZone::eye }, Case { deleteX, 2, PanelRowZone::remove },
                          Case { checkBoxX, 2, PanelRowZone::none }, Case { 198.0f, 1, PanelRowZone::none } })
    {
        content().mouseMove (mouseAt (content(), { c.x, middleOf (c.row) }));
        EXPECT_EQ (content().getHoverRow(), c.row) << c.x;
        EXPECT_EQ (content().getHoverZone(), c.zone) << c.x;
        EXPECT_EQ (content().getMouseCursor(), juce::MouseCursor (c.zone != PanelRowZone::none ? juce::MouseCursor::PointingHandCursor
                                                                                               : juce::MouseCursor::NormalCursor)) << c.x;
    }

    content().mouseMove (mouseAt (content(), { eyeX, middleOf (1) }));
    // A rebuild from the model keeps the hover row and zone; only leaving the component clears
    // them.
    model.notifyListeners();
    EXPECT_EQ (content().getHoverZone(), PanelRowZone::eye) << "a rebuild keeps the zone";

    content().mouseExit (mouseAt (content(), { eyeX, middleOf (1) }));
    EXPECT_EQ (content().getHoverRow(), -1);
    EXPECT_EQ (content().getHoverZone(), PanelRowZone::none);
}

TEST_F (LayersPanelTest, HeaderEyeAsksTheHostForTheOtherVisibility)
{
    // On a 240-pixel panel the header eye spans x 216 to 228 and the reset button x 196 to 208,
    // both 12 pixels square from y 16.
    EXPECT_EQ (panel->getVisibilityButtonBounds(), juce::Rectangle<int> (216, 16, 12, 12));
    EXPECT_EQ (panel->getResetButtonBounds(), juce::Rectangle<int> (196, 16, 12, 12));

    juce::Array<bool> wanted;
    panel->onLayersVisibilityToggled = [&] (bool v) { wanted.add (v); };

    // Any button and click count works, and the left and top edges count while x 228 and y 15.9 do
    // not. The panel asks for the opposite of model.layersVisible and leaves storing it to the
    // host.
    panel->mouseDown (pressAt (*panel, { 216.0f, 16.0f }, 1, juce::ModifierKeys::rightButtonModifier));
    model.layersVisible = false;
    panel->mouseDown (pressAt (*panel, { 227.9f, 27.9f }, 1, juce::ModifierKeys::middleButtonModifier));
    panel->mouseDown (pressAt (*panel, { 227.9f, 27.9f }, 2));
    panel->mouseDown (pressAt (*panel, { 228.0f, 20.0f }));
    panel->mouseDown (pressAt (*panel, { 220.0f, 15.9f }));
    EXPECT_EQ (wanted, juce::Array<bool> ({ false, true, true }));
    EXPECT_FALSE (model.layersVisible) << "the host stores the value";

    panel->mouseMove (mouseAt (*panel, { 220.0f, 20.0f }));
    EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // x 200 is within the reset button's bounds, yet it acts as no button until a max-level
    // provider is set.
    panel->mouseMove (mouseAt (*panel, { 200.0f, 20.0f }));
    EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor)) << "no reset button yet";
}

TEST_F (LayersPanelTest, MaxLevelProviderDrivesTimerSuffixAndResetButton)
{
    addMeasurement (440.0f);
    addMeasurement (880.0f);
    model.notifyListeners();

    int resets = 0;
    panel->onResetMaxLevels = [&] { ++resets; };
    // Without a provider the reset button area ignores presses and no timer runs.
    panel->mouseDown (pressAt (*panel, { 200.0f, 20.0f }));
    EXPECT_EQ (resets, 0);
    EXPECT_FALSE (panel->isTimerRunning());

    // Area of row i where a max-level suffix is expected to be drawn, x 90 to 190 in content
    // coordinates.
    const auto suffixArea = [this] (int i) { return juce::Rectangle<int> (90, row (i).y, 100, row (i).height); };
    const auto headerReset = panel->getResetButtonBounds();
    const auto before = rackhold::test::renderComponent (*panel, "layers-panel-no-provider");
    const auto beforeRows = rackhold::test::renderComponent (content(), "layers-panel-rows-no-provider");

    // The provider reports -12.5 dB only below 500 Hz, so the 440 Hz row gains a suffix and the
    // 880 Hz row does not; setting a provider starts a 100 ms timer.
    panel->setMaxLevelProvider ([] (float freq, float& maxDb) { maxDb = -12.5f; return freq < 500.0f; });
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), 100);

    panel->mouseDown (pressAt (*panel, { 200.0f, 20.0f }));
    EXPECT_EQ (resets, 1);

    const auto after = rackhold::test::renderComponent (*panel, "layers-panel-provider");
    const auto afterRows = rackhold::test::renderComponent (content(), "layers-panel-rows-provider");
    const auto differs = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    EXPECT_TRUE (differs (before, after, headerReset)) << "the reset button appears";
    EXPECT_TRUE (differs (beforeRows, afterRows, suffixArea (1))) << "max -12.50 dB";
    EXPECT_FALSE (differs (beforeRows, afterRows, suffixArea (2))) << "the provider has no level there";

    // A provider that never has a level still keeps the timer; only an empty function stops it and
    // takes the reset button away.
    panel->setMaxLevelProvider ([] (float, float&) { return false; });
    EXPECT_TRUE (panel->isTimerRunning());
    panel->setMaxLevelProvider ({});
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_FALSE (panel->hasMaxLevelProvider());
    panel->mouseDown (pressAt (*panel, { 200.0f, 20.0f }));
    EXPECT_EQ (resets, 1);
    EXPECT_FALSE (differs (before, rackhold::test::renderComponent (*panel, "layers-panel-provider-gone"), headerReset));
}

TEST_F (LayersPanelTest, PaintsHeaderHeadingsAndRowsInTheThemeColours)
{
    addMeasurement (440.0f, "kick drum");
    auto& s = addStroke ({ 100.0f, 2500.0f });
    s.completed = true;
    model.notifyListeners();

    for (const auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light })
    {
        Theme::setMode (mode);
        const auto image = rackhold::test::renderComponent (*panel, mode == Theme::ThemeMode::dark ? "layers-panel-dark"
                                                                                                   : "layers-panel-light");
        // y 5 is header background; y 44 is the list's first line, where the separator is laid
        // over the panel fill.
        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (120, 5), Theme::panelFill()));
        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (120, 44),
                                                  Theme::panelFill().overlaidWith (Theme::separator())));

        // the header eye, rebuilt in the current text colour, at its idle opacity
        const auto eye = panel->getVisibilityButtonBounds();
        const auto reference = rackhold::test::renderWith (panelWidth, 44, "layers-panel-eye-reference", [&] (juce::Graphics& g)
        {
            g.fillAll (Theme::panelFill());
            // 0.8 is the idle opacity the header eye is expected to be painted at.
            drawPanelIcon (g, *Icons::eye (Theme::textBody()), eye.toFloat(), 0.8f);
        });

        for (int y = eye.getY(); y < eye.getBottom(); ++y)
            for (int x = eye.getX(); x < eye.getRight(); ++x)
                ASSERT_TRUE (rackhold::test::coloursNear (image.getPixelAt (x, y), reference.getPixelAt (x, y), 2)) << x << "," << y;

        // the row background of the measurement, under its check box's left
        const auto rowFill = Theme::panelFill().overlaidWith (Theme::rowFill());
        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (5, 44 + 22 + 22), rowFill));
    }
}

TEST_F (LayersPanelTest, ScrollBarThumbWearsTheThemeInk)
{
    // Eight rows need 22 + 8 x 44 = 374 pixels, more than the list's 356, so the scroll bar shows.
    for (int i = 0; i < 8; ++i)
        addMeasurement (100.0f + (float) i);

    model.notifyListeners();
    rackhold::test::expectThumbInTheThemeInk (*panel, panel->getViewport(), "layers-panel-overflow-");
}

TEST_F (LayersPanelTest, RowsEndAtTheVisibleRightEdgeAndFollowTheScrollBar)
{
    auto& viewport = panel->getViewport();
    const auto rowFill = Theme::panelFill().overlaidWith (Theme::rowFill());
    int deleted = 0;
    panel->onItemDeleted = [&] { ++deleted; };

    // Runs once with the default look, which has an 8-pixel bar, and once with the wide one, which
    // has an 18-pixel bar.
    for (auto* look : { (juce::LookAndFeel*) nullptr, (juce::LookAndFeel*) &wideScrollBarLook })
    {
        panel->setLookAndFeel (look);
        const auto barWidth = look == nullptr ? 8 : 18;
        const auto lookName = juce::String (barWidth) + "px-bar";
        ASSERT_EQ (viewport.getScrollBarThickness(), barWidth);

        // a note that takes one line across the whole panel but two beside the bar (28 + 42
        // pixels of each row are not text)
        juce::String note ("i");

        // Stops at the first length wider than the text room beside the bar, e.g. 240 - 8 - 70 =
        // 162 pixels with the default look.
        while (panelRowTextWidth (note, 11.0f, true) <= (float) (panelWidth - barWidth - 70))
            note << "i";

        ASSERT_LE (panelRowTextWidth (note, 11.0f, true), (float) (panelWidth - 70));

        const auto expectListWidth = [&] (bool barShown, const juce::String& when)
        {
            rackhold::test::expectListBesideTheBar (viewport, content(), barShown, when + ", " + lookName);
            // Until the eighth row the last row has no note and one line; the eighth holds the
            // long note, so its line count shows whether the text width was taken beside the bar.
            EXPECT_EQ (content().getRows().getLast().lines.size(), barShown ? 2 : 1) << when << ", " << lookName;
        };

        // 22 + 7 x 44 = 330 pixels fit the 356 of the list, the eighth row brings the bar
        model.measurements.clear();

        for (int n = 1; n <= 8; ++n)
        {
            addMeasurement (100.0f * (float) n, n == 8 ? note : juce::String());
            model.notifyListeners();
            expectListWidth (n == 8, juce::String (n) + " rows");
        }

        // While the bar shows, this is the width the bar leaves, e.g. 240 - 8 = 232 with the
        // default look.
        const auto visibleRight = viewport.getMaximumVisibleWidth();
        const auto rowMiddle = middleOf (1);

        // every zone is measured from the visible right edge, the whole delete slot included
        struct Case { float x; int zone; };

        // Delete covers the last 24 pixels up to the edge, the eye the 18 before them (right - 42
        // < x <= right - 24), and -42 is outside both; getComponentAt confirms that each point
        // lands on the content, not on the bar.
        for (const auto c : { Case { (float) visibleRight - 23.5f, PanelRowZone::remove },
                              Case { (float) visibleRight - 0.5f, PanelRowZone::remove },
                              Case { (float) visibleRight - 6.0f, PanelRowZone::remove },
                              Case { (float) visibleRight - 30.0f, PanelRowZone::eye },
                              Case { (float) visibleRight - 24.0f, PanelRowZone::eye },
                              Case { (float) visibleRight - 42.0f, PanelRowZone::none } })
        {
            EXPECT_EQ (viewport.getComponentAt (juce::Point<float> (c.x, rowMiddle).toInt()), &content()) << c.x << ", " << lookName;
            content().mouseMove (mouseAt (content(), { c.x, rowMiddle }));
            EXPECT_EQ (content().getHoverZone(), c.zone) << c.x << ", " << lookName;
        }

        content().mouseExit (mouseAt (content(), {}));
        const auto image = rackhold::test::renderComponent (*panel, "layers-panel-overflow-" + lookName);
        const auto top = 44 + row (1).y;
        rackhold::test::expectRowEndsAt (image, visibleRight, top, top + row (1).height, rowFill, Theme::panelFill());
        // The delete icon is expected 20 pixels in from the visible edge and 16 below the row top,
        // at 0.55 opacity over the row fill.
        rackhold::test::expectIconAt (image, *Icons::closeCircle (Theme::textBody()),
                                      { visibleRight - 20, top + 16, 12, 12 }, 0.55f, rowFill);

        // the bar goes and comes back as the list grows and shrinks
        panel->setSize (panelWidth, 500);
        // The 500-pixel panel leaves a 456-pixel list, room for all 374 pixels, so the bar goes;
        // back at 400 it returns.
        expectListWidth (false, "taller panel");
        panel->setSize (panelWidth, 400);
        expectListWidth (true, "panel as before");

        // pressed at the right of its delete button, the row goes, and the bar with it
        content().mouseDown (pressAt (content(), { (float) visibleRight - 6.0f, rowMiddle }));
        // Deleting row 1 leaves 22 + 7 x 44 = 330 pixels, within 356, so the bar hides and the
        // long-note row is back to one line.
        EXPECT_EQ (model.measurements.size(), 7) << lookName;
        expectListWidth (false, "7 rows after a deletion");

        const auto wide = rackhold::test::renderComponent (*panel, "layers-panel-fits-" + lookName);
        // Without the bar, rows run to the full panel width.
        rackhold::test::expectRowEndsAt (wide, panelWidth, top, top + row (1).height, rowFill, Theme::panelFill());
    }

    // One deletion per look.
    EXPECT_EQ (deleted, 2);
    panel->setLookAndFeel (nullptr);
}

TEST_F (LayersPanelTest, RowPressesTakeTheRecordOfTheirRowWhateverItsId)
{
    // Records read from this XML carry no id attributes; each note names the record's kind and
    // position.
    static constexpr auto withoutIds = "<Annotations><Measurement freq='100' note='m0'/><Measurement freq='1000' note='m1'/>"
                                       "<Measurement freq='5000' note='m2'/>"
                                       "<Stroke note='s0'><SP freq='100' dB='-20'/><SP freq='200' dB='-20'/></Stroke>"
                                       "<Stroke note='s1'><SP freq='300' dB='-20'/><SP freq='400' dB='-20'/></Stroke>"
                                       "<Stroke note='s2'><SP freq='500' dB='-20'/><SP freq='600' dB='-20'/></Stroke></Annotations>";
    // The change each action is expected to make to the describe() list; check box presses are
    // tried on strokes only, since measurement rows have none.
    enum class Effect { removed, hidden, ticked, picked, opened };
    const struct { const char* name; float x; Effect effect; bool strokesOnly; } actions[] = {
        { "delete", deleteX, Effect::removed, false }, { "eye", eyeX, Effect::hidden, false },
        { "check box", checkBoxX, Effect::ticked, true }, { "click", bodyX, Effect::picked, false },
        { "double-click", bodyX, Effect::opened, false },
    };

    // Each record by its note, marked when hidden or done: measurements first, then strokes.
    const auto describe = [this]
    {
        juce::StringArray records;
        const auto add = [&records] (const auto& record, bool done)
        {
            records.add (record.note + (record.visible ? "" : " hidden") + (done ? " done" : ""));
        };

        for (auto* m : model.measurements)  add (*m, false);
        for (auto* s : model.strokes)       add (*s, s->completed);
        return records;
    };

    const void* handedOver = nullptr;
    // Clicks and double clicks both hand over through this one variable, so the test can tell
    // which record, if any, reached the host.
    panel->onMeasurementClicked = panel->onMeasurementDoubleClicked = [&] (Measurement* m) { handedOver = m; };
    panel->onStrokeClicked = panel->onStrokeDoubleClicked = [&] (Stroke* s) { handedOver = s; };

    // Covers records read without ids and copies that share one id, records pulled from the model
    // without a notification, both kinds, every action and each of the three records of a kind,
    // reloading the model from the XML for every pass.
    for (const auto copied : { false, true })
    {
        for (const auto removedUnannounced : { false, true })
        {
            for (const auto strokes : { false, true })
            {
                for (const auto& action : actions)
                {
                    for (int target = 0; target < 3 && (strokes || ! action.strokesOnly); ++target)
                    {
                        SCOPED_TRACE (juce::String (copied ? "copies of the host, id and all" : "read without ids")
                                      + (removedUnannounced ? ", removed by the host unannounced" : "")
                                      + (strokes ? ", stroke " : ", measurement ") + juce::String (target) + ", " + action.name);
                        model.fromXml (*juce::parseXML (withoutIds));

                        if (copied)
                        {
                            // The host gives the first record of each kind an id, copies it twice, id and
                            // all, and gives each copy its own note.
                            model.measurements[0]->id = juce::Uuid();
                            model.strokes[0]->id = juce::Uuid();

                            for (int i = 1; i < 3; ++i)
                            {
                                model.measurements.set (i, new Measurement (*model.measurements[0]))->note = "m" + juce::String (i);
                                model.strokes.set (i, new Stroke (*model.strokes[0]))->note = "s" + juce::String (i);
                            }

                            // OwnedArray::set deleted the records the current rows pointed at, so
                            // the rows are rebuilt before any press.
                            model.notifyListeners();
                        }

                        const void* pointedAt = strokes ? (const void*) model.strokes[target] : (const void*) model.measurements[target];
                        auto index = 0;

                        // Finds the row showing the target record by pointer; headings match
                        // neither field.
                        while (row (index).measurement != pointedAt && row (index).stroke != pointedAt)
                            ++index;

                        const auto position = juce::Point<float> (action.x, middleOf (index));
                        // Position of the target in describe(), which lists all measurements
                        // before strokes: stroke 1, after three measurements, is entry 4.
                        const auto listedIndex = target + (strokes ? model.measurements.size() : 0);

                        // Removes the record without notifying, so the row under the press still
                        // refers to a record the model no longer holds.
                        if (removedUnannounced)
                        {
                            if (strokes)
                                model.strokes.remove (target);
                            else
                                model.measurements.remove (target);
                        }

                        auto expected = describe();
                        handedOver = nullptr;

                        if (action.effect == Effect::opened)
                            content().mouseDoubleClick (pressAt (content(), position, 2));
                        else
                            content().mouseDown (pressAt (content(), position));

                        // A press on a row whose record has gone is expected to change nothing and
                        // hand nothing to the host.
                        if (! removedUnannounced)
                        {
                            switch (action.effect)
                            {
                                case Effect::removed: expected.remove (listedIndex); break;
                                case Effect::hidden:  expected.set (listedIndex, expected[listedIndex] + " hidden"); break;
                                case Effect::ticked:  expected.set (listedIndex, expected[listedIndex] + " done"); break;
                                case Effect::picked:
                                case Effect::opened:  break;
                            }
                        }

                        EXPECT_EQ (describe().joinIntoString ("|"), expected.joinIntoString ("|"));
                        // Only picks and double clicks reach the host, and only while the row's
                        // record is still in the model.
                        const auto handsOver = ! removedUnannounced && (action.effect == Effect::picked || action.effect == Effect::opened);
                        EXPECT_EQ (handedOver, handsOver ? pointedAt : nullptr);
                    }
                }
            }
        }
    }
}
