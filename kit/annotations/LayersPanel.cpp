/*
 * Lists the model's measurements and strokes as painted rows inside a scrolling viewport and turns
 * presses on them into model edits or host callbacks. Content::rebuildRows stacks a heading and
 * then one wrapped item row per record, each row keeping the record's address and serial; paint
 * and the mouse handlers work from that row array. A press maps y to a row index and x to hit
 * zones, then finds the record again by address and serial before acting, so a record the host
 * removed is left alone. LayersPanel owns the viewport and content, rebuilds the rows on every
 * model notification and, while a max-level provider is set, repaints the rows on a timer.
 */
#include "kit/annotations/LayersPanel.h"
#include "kit/Icons.h"
#include "kit/annotations/FrequencyLabels.h"

namespace
{
    const juce::String measurementSectionTitle ("Measurement");
    const juce::String drawingSectionTitle ("Drawing");
    const juce::String panelTitle ("Layers");
    const juce::Colour deleteHotColour (0xffff6b6b);

    constexpr float sectionFontHeight = 9.0f;

    // A row with no lines is sized as one line; the height grows by one line height per wrapped
    // line plus the caption, and never drops below the plain row height.
    int itemRowHeight (int lineCount)
    {
        using namespace PanelRowMetrics;
        return juce::jmax (rowHeight, lineHeight * juce::jmax (1, lineCount) + captionHeight);
    }
}

//==============================================================================
LayersPanel::Content::Content (LayersPanel& ownerPanel)
    : owner (ownerPanel),
      eyeIcon (Icons::eye (Theme::textBody())),
      eyeSlashIcon (Icons::eyeSlash (Theme::textBody())),
      deleteIcon (Icons::closeCircle (Theme::textBody())),
      deleteHotIcon (Icons::closeCircle (deleteHotColour)),
      iconColour (Theme::textBody())
{
    // Rows are painted rather than being child components, so this component does all the hit
    // testing itself.
    setInterceptsMouseClicks (true, false);
}

LayersPanel::Content::~Content() = default;

int LayersPanel::Content::rowsBottom() const noexcept
{
    // Rows are stacked with no gaps, so the last row's bottom is the total height; with no rows it
    // is 0, and the first row starts at the top.
    return rows.isEmpty() ? 0 : rows.getLast().y + rows.getLast().height;
}

void LayersPanel::Content::addSectionRow (const juce::String& title)
{
    Row row;
    row.y = rowsBottom();
    row.height = sectionRowHeight;
    row.isHeader = true;
    row.text = title;
    rows.add (row);
}

void LayersPanel::Content::appendItemRow (const juce::String& text, Measurement* measurement, Stroke* stroke)
{
    Row row;
    row.y = rowsBottom();
    // Before the content has a width, the text is wrapped at one pixel instead of zero.
    row.lines = wrapRowText (text, juce::jmax (1, getWidth()), false, -1);
    row.height = itemRowHeight (row.lines.size());
    row.measurement = measurement;
    row.stroke = stroke;
    // Callers pass exactly one of the two records; the serial lets a later press check that the
    // same instance still lives at that address.
    row.serial = measurement != nullptr ? measurement->instance.getSerial() : stroke->instance.getSerial();
    rows.add (row);
}

void LayersPanel::Content::rebuildRows()
{
    // clearQuick keeps the array's storage, since a rebuild follows every model change and every
    // resize.
    rows.clearQuick();
    auto& model = owner.model;

    if (! model.measurements.isEmpty())
    {
        // A heading appears only when its section has records; an empty model yields no rows and a
        // content height of 1.
        addSectionRow (measurementSectionTitle);

        for (auto* m : model.measurements)
            appendItemRow (m->note.isNotEmpty() ? m->note : formatFrequencyHz (m->freq), m, nullptr);
    }

    if (! model.strokes.isEmpty())
    {
        addSectionRow (drawingSectionTitle);

        for (auto* s : model.strokes)
            appendItemRow (s->note.isNotEmpty() ? s->note : formatStrokeRange (s->points), nullptr, s);
    }

    // Resizing calls back into this function, and so does the change of width when the new
    // height brings or removes the scroll bar: the rows end up laid out for the final width.
    setSize (juce::jmax (1, getWidth()), juce::jmax (1, rowsBottom()));

    // Row indices shift after a rebuild, so the hover row is worked out again from the pointer; a
    // pointer outside the content clears it.
    const auto mouse = getMouseXYRelative();
    hoverRow = getLocalBounds().contains (mouse) ? rowIndexAt ((float) mouse.y) : -1;
}

int LayersPanel::Content::rowIndexAt (float y) const
{
    const auto index = panelRowIndexAt (rows, y);
    // Headings count as misses, so they never take hover, clicks or double-clicks.
    return index >= 0 && rows.getReference (index).isHeader ? -1 : index;
}

void LayersPanel::Content::updateIcons()
{
    // The delete-hot icon is not rebuilt because its colour is fixed.
    if (panelIconColourChanged (iconColour))
    {
        eyeIcon = Icons::eye (iconColour);
        eyeSlashIcon = Icons::eyeSlash (iconColour);
        deleteIcon = Icons::closeCircle (iconColour);
    }
}

void LayersPanel::Content::resized()
{
    // Wrapping depends on the width, so every resize lays the rows out again.
    rebuildRows();
}

void LayersPanel::Content::parentSizeChanged()
{
    fitPanelListToViewport (owner.viewport, *this);
}

void LayersPanel::Content::paint (juce::Graphics& g)
{
    // Icons are checked at paint time, so a theme change shows up on the next repaint.
    updateIcons();
    const auto W = getWidth();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);

        if (row.isHeader)
        {
            g.setFont (juce::Font (juce::FontOptions (sectionFontHeight, juce::Font::bold)));
            g.setColour (Theme::textTertiary());
            g.drawText (row.text.toUpperCase(), 10, row.y, W - 20, sectionRowHeight,
                        juce::Justification::centredLeft, false);
            continue;
        }

        PanelRowParams p;
        p.y = row.y;
        p.width = W;
        p.height = row.height;
        p.hovered = i == hoverRow;
        // Only the hovered row gets a hover zone; every other row paints with none.
        p.hoverZone = p.hovered ? hoverZone : PanelRowZone::none;
        p.lines = &row.lines;

        if (row.measurement != nullptr)
        {
            const auto& m = *row.measurement;
            p.visible = m.visible;
            p.colour = m.colour;

            float maxDb = 0.0f;

            // The suffix appears only while the provider answers true for this frequency; for
            // example, maxDb -12.3456 is shown as "max -12.35 dB".
            if (owner.maxLevelProvider && owner.maxLevelProvider (m.freq, maxDb))
                p.suffix = "max " + juce::String (maxDb, 2) + " dB";
        }
        else if (row.stroke != nullptr)
        {
            p.ticked = row.stroke->completed;
            p.visible = row.stroke->visible;
            p.colour = row.stroke->colour;
        }

        p.eyeIcon = p.visible ? eyeIcon.get() : eyeSlashIcon.get();
        // The delete icon turns to the fixed red only while the pointer is over the row's remove
        // zone.
        p.deleteIcon = p.hoverZone == PanelRowZone::remove ? deleteHotIcon.get() : deleteIcon.get();
        paintPanelRow (g, p);
    }
}

void LayersPanel::Content::mouseMove (const juce::MouseEvent& e)
{
    const auto index = rowIndexAt (e.position.y);
    // Zones are worked out only over record rows; headings and empty space report none.
    const auto zone = index < 0 ? PanelRowZone::none : rowHitZonesAt (e.position.x, getWidth(), false).zoneCode();

    trackPanelRowHover (*this, hoverRow, hoverZone, index, zone);
}

void LayersPanel::Content::mouseExit (const juce::MouseEvent&)
{
    trackPanelRowHover (*this, hoverRow, hoverZone, -1, PanelRowZone::none);
}

void LayersPanel::Content::mouseDown (const juce::MouseEvent& e)
{
    // The second press of a double-click would undo what the first did.
    if (e.getNumberOfClicks() >= 2)
        return;

    const auto index = rowIndexAt (e.position.y);

    if (index < 0)
        return;

    // The edits below rebuild the rows; the handler keeps working on this copy.
    const auto row = rows[index];
    const auto zones = rowHitZonesAt (e.position.x, getWidth(), false);

    if (row.measurement != nullptr)
        clickMeasurement (row, zones);
    else if (row.stroke != nullptr)
        clickStroke (row, zones);
}

Measurement* LayersPanel::Content::measurementOf (const Row& row) const
{
    // Yields nullptr once the model no longer holds that exact instance, whatever record now sits
    // at the address.
    return AnnotationModel::findInstance (owner.model.measurements, row.measurement, row.serial);
}

Stroke* LayersPanel::Content::strokeOf (const Row& row) const
{
    return AnnotationModel::findInstance (owner.model.strokes, row.stroke, row.serial);
}

void LayersPanel::Content::clickMeasurement (const Row& row, const RowHitZones& zones)
{
    auto& model = owner.model;
    auto* measurement = measurementOf (row);

    if (zones.eye)
    {
        // The undo state is taken before the toggle so that undo restores the old visibility; the
        // notification then makes the panel rebuild its rows.
        model.pushUndoState();

        if (measurement != nullptr)
            measurement->visible = ! measurement->visible;

        model.notifyListeners();
    }
    else if (zones.remove)
    {
        deleteRecordOf (row);
    }
    else if (measurement != nullptr && owner.onMeasurementClicked)
    {
        // A plain click hands the record over only if it still exists and a host callback is set.
        owner.onMeasurementClicked (measurement);
    }
}

void LayersPanel::Content::clickStroke (const Row& row, const RowHitZones& zones)
{
    auto& model = owner.model;
    auto* stroke = strokeOf (row);

    if (zones.eye)
    {
        model.pushUndoState();

        if (stroke != nullptr)
            stroke->visible = ! stroke->visible;

        model.notifyListeners();
    }
    else if (zones.checkBox)
    {
        // The done mark notifies nobody: other views hear of it through the host.
        model.pushUndoState();

        if (stroke != nullptr)
            stroke->completed = ! stroke->completed;

        if (owner.onStrokeCompletedToggled)
            owner.onStrokeCompletedToggled();

        // No notification is sent, so the rows are not rebuilt; the repaint shows the new tick.
        repaint();
    }
    else if (zones.remove)
    {
        deleteRecordOf (row);
    }
    else if (stroke != nullptr && owner.onStrokeClicked)
    {
        owner.onStrokeClicked (stroke);
    }
}

void LayersPanel::Content::deleteRecordOf (const Row& row)
{
    // Exactly the row's record goes: by id, another record under the same id could.
    auto& model = owner.model;
    // Deletion matches both the row's address and its serial.
    model.pushUndoState();

    if (row.measurement != nullptr)
        model.removeInstance (model.measurements, row.measurement, row.serial);
    else
        model.removeInstance (model.strokes, row.stroke, row.serial);

    if (owner.onItemDeleted)
        owner.onItemDeleted();
}

void LayersPanel::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = rowIndexAt (e.position.y);

    if (index < 0)
        return;

    const auto row = rows[index];
    const auto zones = rowHitZonesAt (e.position.x, getWidth(), false);

    // The first press already toggled visibility or deleted, so the double-click does nothing in
    // those zones; a stroke's check box is skipped in the same way.
    if (zones.eye || zones.remove)
        return;

    if (row.measurement != nullptr)
    {
        if (auto* measurement = measurementOf (row); measurement != nullptr && owner.onMeasurementDoubleClicked)
            owner.onMeasurementDoubleClicked (measurement);
    }
    else if (row.stroke != nullptr && ! zones.checkBox)
    {
        if (auto* stroke = strokeOf (row); stroke != nullptr && owner.onStrokeDoubleClicked)
            owner.onStrokeDoubleClicked (stroke);
    }
}

//==============================================================================
LayersPanel::LayersPanel (AnnotationModel& modelToShow)
    : ChromePanel (ChromePanel::Style::flat),
      model (modelToShow),
      viewport (juce::String()),
      content (*this),
      eyeIcon (Icons::eye (Theme::textBody())),
      eyeSlashIcon (Icons::eyeSlash (Theme::textBody())),
      resetIcon (Icons::refreshArrows (Theme::textBody())),
      iconColour (Theme::textBody())
{
    // The viewport is set up before the panel starts listening, so the first notification finds
    // content to rebuild.
    setUpPanelViewport (viewport, content);
    addAndMakeVisible (viewport);
    model.addListener (this);
}

LayersPanel::~LayersPanel()
{
    model.removeListener (this);
    // content is destroyed before the viewport, so the viewport is detached from it first without
    // deleting it.
    viewport.setViewedComponent (nullptr, false);
}

void LayersPanel::setMaxLevelProvider (MaxLevelProvider provider)
{
    // The timer runs only while a provider is set; both the rows (suffix) and the header (reset
    // button) change, so both repaint.
    maxLevelProvider = std::move (provider);

    if (maxLevelProvider)
        startTimerHz (maxLevelRefreshHz);
    else
        stopTimer();

    content.repaint();
    repaint();
}

juce::Rectangle<int> LayersPanel::getVisibilityButtonBounds() const
{
    return panelHeaderButtonBounds (getWidth(), PanelHeaderMetrics::eyeInset);
}

juce::Rectangle<int> LayersPanel::getResetButtonBounds() const
{
    return panelHeaderButtonBounds (getWidth(), PanelHeaderMetrics::resetInset);
}

void LayersPanel::updateHeaderIcons()
{
    if (panelIconColourChanged (iconColour))
    {
        eyeIcon = Icons::eye (iconColour);
        eyeSlashIcon = Icons::eyeSlash (iconColour);
        resetIcon = Icons::refreshArrows (iconColour);
    }
}

void LayersPanel::resized()
{
    layOutPanelViewport (getLocalBounds(), viewport, content);
    // The viewport is laid out first so the rows wrap at the content's new width.
    content.rebuildRows();
}

void LayersPanel::paintContent (juce::Graphics& g)
{
    updateHeaderIcons();

    paintPanelHeader (g, getLocalBounds(), panelTitle);

    // The eye shows the model's layersVisible, which only the host changes.
    drawPanelHeaderIcon (g, model.layersVisible ? *eyeIcon : *eyeSlashIcon, getVisibilityButtonBounds(),
                         hoveredButton == PanelHeaderButton::eye);

    if (maxLevelProvider)
        drawPanelHeaderIcon (g, *resetIcon, getResetButtonBounds(), hoveredButton == PanelHeaderButton::reset);

    g.setOpacity (1.0f);
}

bool LayersPanel::eyeHit (juce::Point<int> p) const
{
    return getVisibilityButtonBounds().contains (p);
}

bool LayersPanel::resetHit (juce::Point<int> p) const
{
    // The reset button counts as hit only while it is drawn, meaning while a provider is set.
    return maxLevelProvider && getResetButtonBounds().contains (p);
}

void LayersPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position.toInt();
    // The eye is tested before reset, so it wins if the two bounds ever overlap.
    trackPanelHeaderHover (*this, hoveredButton, eyeHit (p)   ? PanelHeaderButton::eye
                                                : resetHit (p) ? PanelHeaderButton::reset
                                                               : PanelHeaderButton::none);
}

void LayersPanel::mouseExit (const juce::MouseEvent&)
{
    clearPanelHeaderHover (*this, hoveredButton);
}

void LayersPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position.toInt();

    if (eyeHit (p))
    {
        if (onLayersVisibilityToggled)
            onLayersVisibilityToggled (! model.layersVisible);

        repaint();
    }
    else if (resetHit (p))
    {
        if (onResetMaxLevels)
            onResetMaxLevels();

        repaint();
    }
}

void LayersPanel::themeChanged()
{
    ChromePanel::themeChanged();
    restylePanelViewport (*this, viewport, content);
}

void LayersPanel::annotationModelChanged()
{
    // Rows hold raw record pointers, so every model change rebuilds them before anything paints.
    content.rebuildRows();
    content.repaint();
    repaint();
}

void LayersPanel::timerCallback()
{
    // A tick only repaints the rows so the max-level suffixes update; it rebuilds nothing.
    content.repaint();
}
