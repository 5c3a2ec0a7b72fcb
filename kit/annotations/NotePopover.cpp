/*
 * Shows a floating card that edits the note of one document record: a measurement, band, stroke or
 * snapshot. showFor binds the card to a record by address, instance serial and id, then sets the
 * title and text, places the card near an anchor and focuses the editor. Each edit is written
 * through writeNote into whatever record findTarget still resolves, because the document may have
 * removed or rebuilt records since. Hiding, switching records and destruction all first flush
 * keystrokes the editor has not yet reported. The component is the card plus a margin on every
 * side, which holds a blurred shadow image rebuilt on resize and theme change.
 */
#include "kit/annotations/NotePopover.h"
#include "kit/Icons.h"
#include "kit/annotations/AnnotationNumerics.h"
#include "kit/annotations/FrequencyLabels.h"

namespace
{
    // Geometry, in pixels.
    constexpr int width = 248;
    constexpr int height = 188;
    // The component is larger than the card by this on every side, leaving room for the blurred
    // shadow to spread.
    constexpr int shadowMargin = 14;
    constexpr int panelWidth = width - 2 * shadowMargin;    // 220
    constexpr int panelHeight = height - 2 * shadowMargin;  // 160
    constexpr int placementSpare = 2;                       // kept between the card and the area's edge
    constexpr int anchorGap = 12;                           // between the card and the anchor
    constexpr float cornerSize = 6.0f;
    constexpr int contentInset = 8;
    constexpr int titleRowHeight = 22;
    constexpr int closeButtonWidth = 22;
    constexpr int titleGap = 4;
    constexpr int separatorOffset = 31;                     // below the panel's top
    constexpr float editorFontHeight = 13.0f;
    constexpr float titleFontHeight = 12.0f;
    constexpr float iconGrid = 24.0f;

    // The shadow: a copy of the card moved down, darkened and blurred.
    constexpr int shadowDrop = 2;
    constexpr float shadowLevel = 2.5f;
    constexpr int blurKernelSize = 15;
    constexpr float blurRadius = 4.0f;

    // A band of any type but frequency is titled by its two values rounded to whole dB, so -3.4
    // and 6.6 give "-3 - 7 dB". A frequency band shows one frequency when isOneLineBand says so,
    // and both otherwise.
    juce::String bandTitle (const Band& band)
    {
        if (band.type != Band::Type::frequency)
            return juce::String (juce::roundToInt (band.value1)) + " - "
                 + juce::String (juce::roundToInt (band.value2)) + " dB";

        if (isOneLineBand (band))
            return formatFrequencyHz (band.value1);

        return formatFrequencyHz (band.value1) + " - " + formatFrequencyHz (band.value2);
    }
}

NotePopover::NotePopover (AnnotationModel& documentToEdit)
    : document (documentToEdit)
{
    // The card stays hidden until a showFor call binds it to a record.
    setVisible (false);
    setSize (width, height);

    // Centres the theme-scaled icon in the button. With a scale of 0.75 the icon is 18 px inside
    // 22 px, which gives an indent of 2.
    closeButton.setEdgeIndent ((closeButtonWidth - static_cast<int> (Theme::iconScale() * iconGrid)) / 2);
    closeButton.onClick = [this] { dismiss(); };
    closeButton.setWantsKeyboardFocus (false);
    addAndMakeVisible (closeButton);

    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    editor.setScrollbarsShown (true);
    editor.setFont (juce::Font (juce::FontOptions (editorFontHeight, juce::Font::plain)));
    // Every change copies the whole text into the target record.
    editor.onTextChange = [this] { writeNote(); };
    editor.onEscapeKey = [this] { dismiss(); };
    editor.onFocusLost = [this]
    {
        // The focus may only be moving between the pop-over's own children: decide once it has settled.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<NotePopover> (this)]
        {
            // The card may be deleted before the queued call runs; the SafePointer turns that case
            // into a no-op.
            if (safe != nullptr)
                safe->checkFocusAfterLoss();
        });
    };
    addAndMakeVisible (editor);

    updateColours();
    Theme::addListener (this);
}

NotePopover::~NotePopover()
{
    Theme::removeListener (this);

    // The editor's report of the last keystrokes would die with it.
    writePendingText();
}

//==============================================================================
template <typename Record, typename TitleOf>
void NotePopover::showFor (TargetKind kind, const juce::OwnedArray<Record>& records, Record* record, TitleOf titleOf,
                           juce::Point<int> anchor, const juce::Rectangle<int>& area)
{
    // A record the document does not hold is ignored, and the card keeps its current target and
    // visibility.
    if (record == nullptr || ! records.contains (record))
        return;

    // Flushes unreported text into the previous record before the target is replaced.
    releaseTarget();
    target = { kind, record, record->instance.getSerial(), record->id };
    // The first look drops an id that another record carries too: it could find either.
    findTarget (records);

    title = titleOf (*record);
    editor.setText (record->note, false);
    // setText with no notification reports nothing, so the baseline is taken here; without it,
    // writePendingText would treat the loaded note as a pending edit.
    reportedText = editor.getText();
    placeNear (anchor, area);
    setVisible (true);
    editor.grabKeyboardFocus();
}

void NotePopover::showForMeasurement (Measurement* measurement, juce::Point<int> anchor, const juce::Rectangle<int>& area)
{
    showFor (TargetKind::measurement, document.measurements, measurement,
             [] (const Measurement& m) { return formatFrequencyHz (m.freq); }, anchor, area);
}

void NotePopover::showForBand (Band* band, juce::Point<int> anchor, const juce::Rectangle<int>& area)
{
    showFor (TargetKind::band, document.bands, band, bandTitle, anchor, area);
}

void NotePopover::showForStroke (Stroke* stroke, juce::Point<int> anchor, const juce::Rectangle<int>& area)
{
    showFor (TargetKind::stroke, document.strokes, stroke,
             [] (const Stroke& s) { return formatStrokeRange (s.points); }, anchor, area);
}

void NotePopover::showForSnapshot (Snapshot* snapshot, juce::Point<int> anchor, const juce::Rectangle<int>& area)
{
    showFor (TargetKind::snapshot, document.snapshots, snapshot,
             [] (const Snapshot&) { return juce::String ("Snapshot"); }, anchor, area);
}

void NotePopover::placeNear (juce::Point<int> anchor, const juce::Rectangle<int>& area)
{
    // Not a symmetric clamp: the upper limit wins where the area is too small for the card.
    auto x = anchor.x - panelWidth / 2;

    // With anchor x 150 in an area 0..200, x starts at 40. The upper limit is 200 - 220 - 2 = -22,
    // so the card lands at -22.
    if (x < area.getX() + placementSpare)
        x = area.getX() + placementSpare;
    else
        x = juce::jmin (x, area.getRight() - panelWidth - placementSpare);

    // The card prefers to sit above the anchor and flips below it when it would start above the
    // area's top.
    auto y = anchor.y - panelHeight - anchorGap;

    if (y < area.getY())
        y = anchor.y + anchorGap;

    if (y < area.getY() + placementSpare)
        y = area.getY() + placementSpare;
    else
        y = juce::jmin (y, area.getBottom() - panelHeight - placementSpare);

    // The offset puts the panel itself, not the shadow margin, at the computed x and y.
    setBounds (x - shadowMargin, y - shadowMargin, width, height);
}

void NotePopover::hide()
{
    const auto wasVisible = isVisible();
    setVisible (false);
    releaseTarget();

    // onHidden fires only on a real visible-to-hidden change, while releaseTarget runs on every
    // call.
    if (wasVisible && onHidden)
        onHidden();
}

void NotePopover::dismiss()
{
    hide();

    // onDismissed fires even when the card was already hidden.
    if (onDismissed)
        onDismissed();
}

void NotePopover::releaseTarget()
{
    writePendingText();
    // Clearing the target makes later writes and isShowing calls find nothing.
    target = {};
}

template <typename Record>
Record* NotePopover::findTarget (const juce::OwnedArray<Record>& records) const
{
    // Any view, an undo or the host may have removed or rebuilt the records since the last
    // look, and the memory of a removed one may hold a new record: only an address the document
    // holds is followed, and its serial tells whether it is still the record that was shown.
    auto* shown = AnnotationModel::findInstance (records, target.record, target.serial);
    Record* underItsId = nullptr;
    int withItsId = 0;

    for (auto* record : records)
    {
        if (! target.id.isNull() && record->id == target.id)
        {
            underItsId = record;
            ++withItsId;
        }
    }

    // Once the id is found on two records it is dropped for good, and later lookups rely on
    // address and serial alone.
    if (withItsId > 1)
        target.id = juce::Uuid::null();

    // This rebinds only when the address or serial no longer match and exactly one record carries
    // the id.
    if (shown == nullptr && withItsId == 1)
    {
        // Given back under its own id, as undo, redo and reading the document again do.
        target.record = underItsId;
        target.serial = underItsId->instance.getSerial();
        shown = underItsId;
    }

    return shown;
}

template <typename Visit>
void NotePopover::visitTarget (Visit&& visit) const
{
    const auto visitIn = [&] (const auto& records)
    {
        if (auto* record = findTarget (records))
            visit (*record);
    };

    switch (target.kind)
    {
        case TargetKind::measurement: visitIn (document.measurements); break;
        case TargetKind::band:        visitIn (document.bands); break;
        case TargetKind::stroke:      visitIn (document.strokes); break;
        case TargetKind::snapshot:    visitIn (document.snapshots); break;
        // With no target, the visitor is never called, so writes are dropped.
        case TargetKind::none:        break;
    }
}

void NotePopover::writePendingText()
{
    // The editor reports an edit later, from the message loop: keystrokes made just before the
    // card closes or switches records would otherwise reach no record at all. Only those are
    // written, so a note that undo gave back is not overwritten with the text it replaced.
    if (editor.getText() != reportedText)
        writeNote();
}

void NotePopover::writeNote()
{
    visitTarget ([this] (auto& record)
    {
        // reportedText follows what was written, so writePendingText sees nothing pending.
        record.note = editor.getText();
        reportedText = record.note;
    });
}

void NotePopover::checkFocusAfterLoss()
{
    // Checking the children too means that focus still inside the card keeps it open.
    if (isVisible() && ! hasKeyboardFocus (true))
        dismiss();
}

//==============================================================================
bool NotePopover::isShowing (TargetKind kind, const juce::Uuid& id) const
{
    auto showing = false;

    // The match is made against the resolved record's current id, so a target that can no longer
    // be found reports false.
    if (isVisible() && target.kind == kind)
        visitTarget ([&showing, &id] (const auto& record) { showing = record.id == id; });

    return showing;
}

bool NotePopover::isShowingMeasurement (const juce::Uuid& id) const  { return isShowing (TargetKind::measurement, id); }
bool NotePopover::isShowingBand (const juce::Uuid& id) const         { return isShowing (TargetKind::band, id); }
bool NotePopover::isShowingStroke (const juce::Uuid& id) const       { return isShowing (TargetKind::stroke, id); }
bool NotePopover::isShowingSnapshot (const juce::Uuid& id) const     { return isShowing (TargetKind::snapshot, id); }

juce::Rectangle<int> NotePopover::getPanelBounds() const
{
    return getLocalBounds().reduced (shadowMargin);
}

//==============================================================================
void NotePopover::updateColours()
{
    const auto normal = Icons::closeCircle (Theme::toolLedNormal());
    const auto over = Icons::closeCircle (Theme::toolLedHover());
    // The hover image doubles as the pressed image.
    closeButton.setImages (normal.get(), over.get(), over.get());

    editor.setColour (juce::TextEditor::backgroundColourId, Theme::panelFill());
    editor.setColour (juce::TextEditor::textColourId, Theme::textPrimary());
    // A transparent resting outline means that only the focused outline in the accent colour ever
    // shows.
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, Theme::accent());
}

void NotePopover::rebuildShadow()
{
    // There is no shadow image before the first non-empty size.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto panel = getPanelBounds().toFloat();
    juce::Image card (juce::Image::ARGB, getWidth(), getHeight(), true);
    {
        juce::Graphics g (card);
        g.setColour (Theme::shadow (shadowLevel));
        // The shadow is the panel's shape moved 2 px down and then blurred, so it shows mostly
        // below the card.
        g.fillRoundedRectangle (panel.translated (0.0f, (float) shadowDrop), cornerSize);
    }

    juce::Image blurred (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::ImageConvolutionKernel kernel (blurKernelSize);
    kernel.createGaussianBlur (blurRadius);
    kernel.applyToImage (blurred, card, card.getBounds());
    shadowImage = blurred;
}

void NotePopover::themeChanged()
{
    updateColours();
    rebuildShadow();
    repaint();
}

void NotePopover::resized()
{
    auto content = getPanelBounds().reduced (contentInset);
    // Each jmin keeps the layout from taking more than the remaining space when the component is
    // very small.
    auto titleRow = content.removeFromTop (juce::jmin (titleRowHeight, content.getHeight()));
    closeButton.setBounds (titleRow.removeFromRight (juce::jmin (closeButtonWidth, titleRow.getWidth())));
    content.removeFromTop (juce::jmin (titleGap, content.getHeight()));
    editor.setBounds (content);

    rebuildShadow();
}

void NotePopover::paint (juce::Graphics& g)
{
    // The shadow image covers the whole component, so it is drawn at the origin.
    if (shadowImage.isValid())
        g.drawImageAt (shadowImage, 0, 0);

    const auto panel = getPanelBounds();
    g.setColour (Theme::surface (1.0f));
    g.fillRoundedRectangle (panel.toFloat(), cornerSize);

    // This is clamped at zero so a tiny panel yields no negative widths below.
    const auto innerWidth = juce::jmax (0, panel.getWidth() - 2 * contentInset);

    if (title.isNotEmpty())
    {
        g.setFont (juce::Font (juce::FontOptions (titleFontHeight, juce::Font::bold)));
        g.setColour (Theme::textBody());
        // The title stops short of the close button and is clipped to the title row.
        g.drawText (title,
                    juce::Rectangle<int> (panel.getX() + contentInset, panel.getY() + contentInset,
                                          innerWidth - juce::jmin (closeButtonWidth, innerWidth),
                                          juce::jmin (titleRowHeight, juce::jmax (0, panel.getHeight() - 2 * contentInset))),
                    juce::Justification::centredLeft, false);
    }

    g.setColour (Theme::separator());
    // The separator sits 31 px below the panel's top, just under the title row that ends at 8 + 22
    // = 30.
    g.drawHorizontalLine (panel.getY() + separatorOffset, (float) (panel.getX() + contentInset),
                          (float) (panel.getX() + contentInset + innerWidth));
}
