/*
 * Lays out, paints and handles clicks for the snapshot list of an annotation model.
 * Content::rebuildRows walks the model's snapshots and stacks one heading row and then that
 * snapshot's part rows, each row starting where the one before it ends. Each row keeps its
 * snapshot's address and serial, so a click finds the snapshot again through snapshotOf before
 * acting on it. Eye and remove clicks push an undo state before they edit the model, and the host
 * hears of downloads, clicks and the header eye button through the panel's callbacks. The outer
 * panel owns the viewport and the header and rebuilds the rows when its size or the model changes.
 */
#include "kit/annotations/SnapshotsPanel.h"
#include "kit/Icons.h"
#include "kit/annotations/FrequencyLabels.h"

namespace
{
    using namespace PanelRowMetrics;

    // Rows, in pixels.
    constexpr int headingExtraHeight = 28;        // room for the summary under the note lines
    constexpr int partRowMinHeight = 22;
    constexpr int partExtraHeight = 6;
    constexpr int partWrapIndent = 22;            // where a part row's text starts
    constexpr int partIndent = 14;                // added to the 8 of a row without check box
    constexpr int groupInsetX = 4;
    constexpr int groupInsetY = 2;
    constexpr float groupCornerRadius = 6.0f;

    // Colour of the delete icon while the pointer is over it; updateIcons never rebuilds
    // deleteHotIcon, so it keeps this colour across theme changes.
    const juce::Colour deleteHotColour { 0xffff6b6b };

    // Short channel tag that always opens a heading's summary; any other source value falls back
    // to "M".
    juce::String channelLabel (SnapshotSource source)
    {
        switch (source)
        {
            case SnapshotSource::left:   return "L";
            case SnapshotSource::right:  return "R";
            case SnapshotSource::mid:    return "M";
            case SnapshotSource::side:   return "S";
            case SnapshotSource::stereo: return "St";
            default:                     return "M";
        }
    }

    // Needs both a positive band count and stored magnitudes; summaryOf and rebuildRows both use
    // it, so the summary mentions RTA exactly when an RTA row is listed.
    bool hasBandAnalysis (const Snapshot& s)
    {
        return s.bandCount > 0 && ! s.bandMagnitudes.isEmpty();
    }

    /** "1 meter", "2 meters". */
    juce::String countOf (int count, const juce::String& noun)
    {
        return juce::String (count) + " " + noun + (count == 1 ? "" : "s");
    }

    /** The flag that shows or hides the part a row of the snapshot stands for; null without a
        snapshot, on a heading row and where the row's index no longer matches an element (such
        a part counts as shown). */
    bool* partFlagOf (Snapshot* snapshot, const SnapshotsPanel::Row& row)
    {
        if (snapshot == nullptr)
            return nullptr;

        auto& s = *snapshot;

        // The two layer flags are plain members and need no index check; stroke and meter flags
        // are checked against the current array size.
        switch (row.kind)
        {
            case SnapshotsPanel::RowKind::fftLayer: return &s.fftLayerVisible;
            case SnapshotsPanel::RowKind::rtaLayer: return &s.rtaLayerVisible;
            case SnapshotsPanel::RowKind::stroke:
                return juce::isPositiveAndBelow (row.itemIndex, s.strokes.size()) ? &s.strokes.getReference (row.itemIndex).visible : nullptr;
            case SnapshotsPanel::RowKind::meter:
                return juce::isPositiveAndBelow (row.itemIndex, s.meters.size()) ? &s.meters.getReference (row.itemIndex).visible : nullptr;
            default: return nullptr;
        }
    }
}

//==============================================================================
SnapshotsPanel::Content::Content (SnapshotsPanel& ownerPanel)
    : owner (ownerPanel),
      eyeIcon (Icons::eye (Theme::textBody())),
      eyeSlashIcon (Icons::eyeSlash (Theme::textBody())),
      downloadIcon (Icons::download (Theme::textBody())),
      deleteIcon (Icons::closeCircle (Theme::textBody())),
      deleteHotIcon (Icons::closeCircle (deleteHotColour)),
      iconColour (Theme::textBody())
{
    // The list takes clicks itself, not its children; hits are found from row geometry in
    // rowIndexAt and hitZonesAt.
    setInterceptsMouseClicks (true, false);
}

SnapshotsPanel::Content::~Content() = default;

const juce::String& SnapshotsPanel::Content::bulletSeparator()
{
    // Built once on first use and shared by every caller.
    static const juce::String separator (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    return separator;
}

// Example: a right-channel snapshot with FFT data, 31 bands, 2 strokes and no meters gives "R ·
// FFT · 31-band RTA · 2 drawings"; the channel tag makes the result never empty.
juce::String SnapshotsPanel::Content::summaryOf (const Snapshot& s)
{
    juce::StringArray parts;
    parts.add (channelLabel (s.source));

    if (! s.fftMagnitudes.isEmpty())
        parts.add ("FFT");

    if (hasBandAnalysis (s))
        parts.add (juce::String (s.bandCount) + "-band RTA");

    if (! s.strokes.isEmpty())
        parts.add (countOf (s.strokes.size(), "drawing"));

    if (! s.meters.isEmpty())
        parts.add (countOf (s.meters.size(), "meter"));

    return parts.joinIntoString (bulletSeparator());
}

juce::String SnapshotsPanel::Content::meterSuffixOf (const SnapshotMeter& m)
{
    // Example: level -12.4, drMax -3, drMin -20.6 gives "-12 dB · DR 18 dB"; jmax keeps DR at 0
    // when drMin exceeds drMax.
    return juce::String (juce::roundToInt (m.level)) + " dB" + bulletSeparator()
         + "DR " + juce::String (juce::roundToInt (juce::jmax (0.0f, m.drMax - m.drMin))) + " dB";
}

void SnapshotsPanel::Content::rebuildRows()
{
    // clearQuick keeps the array's storage for the rebuild that follows.
    rows.clearQuick();
    // A width of at least 1 keeps wrapping valid before the first layout.
    const auto width = juce::jmax (1, getWidth());
    auto y = 0;

    for (auto* s : owner.model.snapshots)
    {
        Row heading;
        heading.y = y;
        heading.lines = wrapRowText (s->note, width, true, -1);
        // The note lines plus room for the summary, never shorter than a plain row.
        heading.height = juce::jmax (rowHeight, lineHeight * juce::jmax (1, heading.lines.size()) + headingExtraHeight);
        heading.kind = RowKind::snapshot;
        heading.text = summaryOf (*s);
        heading.snapshot = s;
        // The serial is stored with the address so a later lookup can tell this snapshot from
        // another one created at the same address.
        heading.serial = s->instance.getSerial();
        rows.add (heading);
        y += heading.height;

        // addRow stacks each part row under the last row added, so the heading must go in first
        // and the parts in display order.
        if (! s->fftMagnitudes.isEmpty())
            addRow (RowKind::fftLayer, "FFT", -1);

        if (hasBandAnalysis (*s))
            addRow (RowKind::rtaLayer, "RTA" + bulletSeparator() + juce::String (s->bandCount) + " bands", -1);

        for (int i = 0; i < s->strokes.size(); ++i)
        {
            const auto& stroke = s->strokes.getReference (i);
            // A stroke without a note is listed by the range its points cover; i is kept so
            // partFlagOf can find the stroke again.
            addRow (RowKind::stroke, stroke.note.isNotEmpty() ? stroke.note : formatStrokeRange (stroke.points), i);
        }

        for (int i = 0; i < s->meters.size(); ++i)
        {
            const auto& meter = s->meters.getReference (i);
            addRow (RowKind::meter, meter.note.isNotEmpty() ? meter.note : formatFrequencyHz (meter.freq), i);
        }

        // Continues below the snapshot's last row; rows is non-empty here because the heading was
        // just added.
        y = rows.getReference (rows.size() - 1).y + rows.getReference (rows.size() - 1).height;
    }

    // The list keeps a height of at least 1 even with no snapshots.
    setSize (width, juce::jmax (1, y));

    const auto mouse = getMouseXYRelative();
    // Rows may have moved under a still pointer, so the hovered row is looked up again; -1 when
    // the pointer is outside.
    hoverRow = getLocalBounds().contains (mouse) ? rowIndexAt ((float) mouse.y) : -1;
}

void SnapshotsPanel::Content::addRow (int kind, const juce::String& text, int itemIndex)
{
    // The row before is the snapshot's heading or an earlier part row: it gives the snapshot
    // and the running top edge.
    const auto& previous = rows.getReference (rows.size() - 1);

    // Precondition: rows is not empty, since the previous row supplies the top edge and the
    // snapshot.
    Row row;
    row.y = previous.y + previous.height;
    row.lines = wrapRowText (text, juce::jmax (1, getWidth()), false, partWrapIndent);
    row.height = juce::jmax (partRowMinHeight, lineHeight * juce::jmax (1, row.lines.size()) + partExtraHeight);
    row.kind = kind;
    row.snapshot = previous.snapshot;
    row.serial = previous.serial;
    row.itemIndex = itemIndex;
    rows.add (row);
}

Snapshot* SnapshotsPanel::Content::snapshotOf (const Row& row) const
{
    // Returns null once the model no longer holds that address with that serial.
    return AnnotationModel::findInstance (owner.model.snapshots, row.snapshot, row.serial);
}

int SnapshotsPanel::Content::rowIndexAt (float y) const
{
    return panelRowIndexAt (rows, y);
}

RowHitZones SnapshotsPanel::Content::hitZonesAt (float x, int width, bool downloadEnabled) const
{
    return rowHitZonesAt (x, width, downloadEnabled);
}

void SnapshotsPanel::Content::updateIcons()
{
    // Rebuilt only when panelIconColourChanged reports a new colour, so repaints do not recreate
    // the icons each time.
    if (panelIconColourChanged (iconColour))
    {
        eyeIcon = Icons::eye (iconColour);
        eyeSlashIcon = Icons::eyeSlash (iconColour);
        downloadIcon = Icons::download (iconColour);
        deleteIcon = Icons::closeCircle (iconColour);
    }
}

void SnapshotsPanel::Content::resized()
{
    // A new width changes the wrapping and so every row height.
    rebuildRows();
}

void SnapshotsPanel::Content::parentSizeChanged()
{
    fitPanelListToViewport (owner.viewport, *this);
}

//==============================================================================
void SnapshotsPanel::Content::paint (juce::Graphics& g)
{
    // Runs before drawing so a theme change shows in this same paint.
    updateIcons();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);

        PanelRowParams params;
        params.y = row.y;
        params.width = getWidth();
        params.height = row.height;
        params.lines = &row.lines;
        params.caption = row.text;
        params.background = false;   // the group background stands in for it

        // Heading rows also draw the group background that the part rows below them sit on.
        if (row.kind == RowKind::snapshot)
            paintHeadingRow (g, i, params);
        else
            paintPartRow (g, i, params);
    }
}

void SnapshotsPanel::Content::paintHeadingRow (juce::Graphics& g, int index, PanelRowParams& params) const
{
    const auto& row = rows.getReference (index);
    auto last = index;

    // The group runs up to the row before the next heading, or to the end of the list.
    while (last + 1 < rows.size() && rows.getReference (last + 1).kind != RowKind::snapshot)
        ++last;

    const auto bottom = rows.getReference (last).y + rows.getReference (last).height;
    // Hovering any row of the group highlights the whole group.
    const auto groupHovered = hoverRow >= index && hoverRow <= last;
    const auto groupArea = juce::Rectangle<int> (groupInsetX, row.y + groupInsetY, getWidth() - 2 * groupInsetX,
                                                 bottom - row.y - 2 * groupInsetY).toFloat();

    g.setColour (Theme::rowFill());
    g.fillRoundedRectangle (groupArea, groupCornerRadius);

    if (groupHovered)
    {
        // The hover fill is laid over the normal fill rather than replacing it.
        g.setColour (Theme::scrollbarThumb());
        g.fillRoundedRectangle (groupArea, groupCornerRadius);
    }

    const auto visible = row.snapshot != nullptr && row.snapshot->visible;
    params.hovered = groupHovered;
    params.visible = visible;
    params.colour = Theme::ink();
    params.showCheckBox = false;
    params.eyeIcon = visible ? eyeIcon.get() : eyeSlashIcon.get();
    params.downloadIcon = downloadIcon.get();
    // Button highlights apply only on the row under the pointer, not on the rest of the group.
    params.hoverZone = index == hoverRow ? hoverZone : PanelRowZone::none;
    // The delete icon switches to the hot colour only while the pointer is on the remove zone.
    params.deleteIcon = params.hoverZone == PanelRowZone::remove ? deleteHotIcon.get() : deleteIcon.get();
    paintPanelRow (g, params);
}

void SnapshotsPanel::Content::paintPartRow (juce::Graphics& g, int index, PanelRowParams& params) const
{
    const auto& row = rows.getReference (index);

    if (row.snapshot == nullptr)
        return;

    const auto* flag = partFlagOf (row.snapshot, row);
    // A part whose flag cannot be found counts as shown.
    const auto partShown = flag == nullptr || *flag;
    // Example: a hidden snapshot whose FFT flag is on shows an open eye but is drawn as not
    // visible; the eye shows only the part's own flag.
    params.visible = partShown && row.snapshot->visible;
    params.colour = Theme::ink();
    params.showCheckBox = false;
    params.hoverHighlight = false;
    params.indent = partIndent;
    params.eyeIcon = partShown ? eyeIcon.get() : eyeSlashIcon.get();
    params.hoverZone = index == hoverRow ? hoverZone : PanelRowZone::none;

    // Only meter rows with a valid index get the level and DR suffix.
    if (row.kind == RowKind::meter && juce::isPositiveAndBelow (row.itemIndex, row.snapshot->meters.size()))
        params.suffix = meterSuffixOf (row.snapshot->meters.getReference (row.itemIndex));

    paintPanelRow (g, params);
}

//==============================================================================
void SnapshotsPanel::Content::mouseMove (const juce::MouseEvent& e)
{
    const auto index = rowIndexAt (e.position.y);
    auto zone = PanelRowZone::none;

    if (index >= 0)
    {
        const auto heading = rows.getReference (index).kind == RowKind::snapshot;
        // Download is enabled only for headings; part rows keep just the eye zone and ignore the
        // rest.
        zone = hitZonesAt (e.position.x, getWidth(), heading).zoneCode();

        if (! heading && zone != PanelRowZone::eye)
            zone = PanelRowZone::none;
    }

    trackPanelRowHover (*this, hoverRow, hoverZone, index, zone);
}

void SnapshotsPanel::Content::mouseExit (const juce::MouseEvent&)
{
    trackPanelRowHover (*this, hoverRow, hoverZone, -1, PanelRowZone::none);
}

void SnapshotsPanel::Content::mouseDown (const juce::MouseEvent& e)
{
    // The second press of a double-click is left to mouseDoubleClick, so it does not toggle or
    // delete a second time.
    if (e.getNumberOfClicks() >= 2)
        return;

    const auto index = rowIndexAt (e.position.y);

    if (index < 0)
        return;

    // A copy: the notifications below rebuild the rows.
    const auto row = rows[index];

    if (row.snapshot == nullptr)
        return;

    auto& model = owner.model;
    // May be null when the snapshot was removed without notifying; the toggles below then change
    // nothing.
    auto* snapshot = snapshotOf (row);

    if (row.kind != RowKind::snapshot)
    {
        if (hitZonesAt (e.position.x, getWidth(), false).eye)
        {
            // The undo state is taken before the flag flips, so undo brings back the earlier
            // value.
            model.pushUndoState();

            if (auto* flag = partFlagOf (snapshot, row))
                *flag = ! *flag;

            model.notifyListeners();
        }

        return;
    }

    // Zones are tried in this order: download, eye, remove, and only then a plain click on the
    // heading.
    const auto zones = hitZonesAt (e.position.x, getWidth(), true);

    if (zones.download)
    {
        if (snapshot != nullptr && owner.onSnapshotDownload)
            owner.onSnapshotDownload (snapshot);
    }
    else if (zones.eye)
    {
        model.pushUndoState();

        if (snapshot != nullptr)
            snapshot->visible = ! snapshot->visible;

        model.notifyListeners();
    }
    else if (zones.remove)
    {
        // Exactly the row's snapshot goes: by id, another snapshot under the same id could.
        model.pushUndoState();
        model.removeInstance (model.snapshots, row.snapshot, row.serial);

        if (owner.onSnapshotDeleted)
            owner.onSnapshotDeleted();
    }
    else if (snapshot != nullptr && owner.onSnapshotClicked)
    {
        owner.onSnapshotClicked (snapshot);
    }
}

void SnapshotsPanel::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = rowIndexAt (e.position.y);

    if (index < 0)
        return;

    const auto row = rows[index];

    if (row.kind != RowKind::snapshot)
        return;

    auto* snapshot = snapshotOf (row);
    const auto zones = hitZonesAt (e.position.x, getWidth(), true);

    // Acts only outside the three buttons, the same area that gives onSnapshotClicked on a single
    // press.
    if (snapshot != nullptr && ! zones.download && ! zones.eye && ! zones.remove && owner.onSnapshotDoubleClicked)
        owner.onSnapshotDoubleClicked (snapshot);
}

//==============================================================================
SnapshotsPanel::SnapshotsPanel (AnnotationModel& modelToList)
    : ChromePanel (ChromePanel::Style::flat),
      model (modelToList),
      viewport (juce::String()),
      content (*this),
      eyeIcon (Icons::eye (Theme::textBody())),
      eyeSlashIcon (Icons::eyeSlash (Theme::textBody())),
      iconColour (Theme::textBody())
{
    // The content is handed to the viewport before the viewport is shown.
    setUpPanelViewport (viewport, content);
    addAndMakeVisible (viewport);
    model.addListener (this);
}

SnapshotsPanel::~SnapshotsPanel()
{
    model.removeListener (this);
    // The viewport does not own the content, which is a member destroyed before the viewport, so
    // it is detached first and not deleted.
    viewport.setViewedComponent (nullptr, false);
}

juce::Rectangle<int> SnapshotsPanel::getVisibilityButtonBounds() const
{
    return panelHeaderButtonBounds (getWidth(), PanelHeaderMetrics::eyeInset);
}

void SnapshotsPanel::updateHeaderIcons()
{
    if (panelIconColourChanged (iconColour))
    {
        eyeIcon = Icons::eye (iconColour);
        eyeSlashIcon = Icons::eyeSlash (iconColour);
    }
}

void SnapshotsPanel::resized()
{
    // The viewport is laid out first so the rows wrap to the width it now gives the content.
    layOutPanelViewport (getLocalBounds(), viewport, content);
    content.rebuildRows();
}

void SnapshotsPanel::paintContent (juce::Graphics& g)
{
    updateHeaderIcons();

    paintPanelHeader (g, getLocalBounds(), "Snapshots");

    // Uses the eye matching the model's snapshotsVisible; a null icon is skipped.
    if (const auto& icon = model.snapshotsVisible ? eyeIcon : eyeSlashIcon; icon != nullptr)
        drawPanelHeaderIcon (g, *icon, getVisibilityButtonBounds(), hoveredButton == PanelHeaderButton::eye);

    g.setOpacity (1.0f);
}

bool SnapshotsPanel::isOnVisibilityButton (const juce::MouseEvent& e) const
{
    // Truncated toward zero, as the button's integer bounds are hit-tested.
    return getVisibilityButtonBounds().contains ((int) e.position.x, (int) e.position.y);
}

void SnapshotsPanel::mouseMove (const juce::MouseEvent& e)
{
    trackPanelHeaderHover (*this, hoveredButton,
                           isOnVisibilityButton (e) ? PanelHeaderButton::eye : PanelHeaderButton::none);
}

void SnapshotsPanel::mouseExit (const juce::MouseEvent&)
{
    clearPanelHeaderHover (*this, hoveredButton);
}

void SnapshotsPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! isOnVisibilityButton (e))
        return;

    // The panel only asks for the opposite value; the host decides whether snapshotsVisible
    // changes.
    if (onSnapshotsVisibilityToggled)
        onSnapshotsVisibilityToggled (! model.snapshotsVisible);

    repaint();
}

void SnapshotsPanel::themeChanged()
{
    ChromePanel::themeChanged();
    restylePanelViewport (*this, viewport, content);
}

void SnapshotsPanel::annotationModelChanged()
{
    // Any model change relists the rows, then repaints the list and the header, whose eye follows
    // snapshotsVisible.
    content.rebuildRows();
    content.repaint();
    repaint();
}
