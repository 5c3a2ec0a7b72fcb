#pragma once

#include <functional>
#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/ChromePanel.h"
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/PanelRows.h"

/** The side panel that lists the snapshots of an annotation document: per snapshot a heading
    row with its note and a summary of what it holds, then one indented row for each part that
    can be shown or hidden on its own (FFT curve, band analysis, each frozen stroke and meter).

    It toggles visibility and deletes snapshots in the model itself (each after an undo state)
    and reports downloads, clicks, double-clicks, deletions and the header eye button to the host
    through the callback members. The model must outlive the panel.
*/
class SnapshotsPanel : public ChromePanel,
                       public AnnotationModel::Listener
{
public:
    /** What a row shows. */
    struct RowKind
    {
        static constexpr int snapshot = 0;   ///< heading row of a snapshot
        static constexpr int fftLayer = 1;
        static constexpr int rtaLayer = 2;
        static constexpr int stroke = 3;
        static constexpr int meter = 4;
    };

    /** One entry of the list. A snapshot's rows follow each other: heading, FFT, RTA, strokes,
        meters, each only when present. A press finds the row's snapshot again by address and
        serial (AnnotationModel::findInstance): it acts on exactly that snapshot, whatever its
        id, and edits nothing and hands nothing over when the host removed it without notifying. */
    struct Row
    {
        int y = 0;                           ///< top edge in content pixels
        int height = 0;
        int kind = RowKind::snapshot;
        juce::StringArray lines;             ///< the wrapped text
        juce::String text;                   ///< heading rows: the summary line; else empty
        Snapshot* snapshot = nullptr;        ///< the snapshot the row belongs to; not owned
        int itemIndex = -1;                  ///< stroke and meter rows: index into the snapshot's array
        juce::uint64 serial = 0;             ///< the snapshot's RecordInstance serial
    };

    /** The scrolled row list. */
    class Content : public juce::Component
    {
    public:
        explicit Content (SnapshotsPanel& owner);
        ~Content() override;

        /** Lists the model's snapshots again at the current width and sizes itself to fit. */
        void rebuildRows();

        /** Index of the row at content y, or -1. Every row kind can be hit. */
        int rowIndexAt (float y) const;

        RowHitZones hitZonesAt (float x, int width, bool downloadEnabled) const;

        /** Rebuilds the icons when the text colour changed since they were made. */
        void updateIcons();

        const juce::Array<Row>& getRows() const noexcept { return rows; }
        int getHoverRow() const noexcept  { return hoverRow; }
        int getHoverZone() const noexcept { return hoverZone; }

        /** " · ", the joint of the panel's texts. */
        static const juce::String& bulletSeparator();

        /** What a heading row says under the note: channel, FFT, band analysis, drawings, meters. */
        static juce::String summaryOf (const Snapshot& snapshot);

        /** What a meter row shows after its text: level and dynamic range. */
        static juce::String meterSuffixOf (const SnapshotMeter& meter);

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;
        /** The viewport's visible width changed (the scroll bar came or went): fit to it. */
        void parentSizeChanged() override;

    private:
        void addRow (int kind, const juce::String& text, int itemIndex);
        /** The row's snapshot while the model still holds it, else nullptr. */
        Snapshot* snapshotOf (const Row& row) const;
        void paintHeadingRow (juce::Graphics& g, int index, PanelRowParams& params) const;
        void paintPartRow (juce::Graphics& g, int index, PanelRowParams& params) const;

        SnapshotsPanel& owner;
        juce::Array<Row> rows;
        int hoverRow = -1;
        int hoverZone = PanelRowZone::none;
        std::unique_ptr<juce::Drawable> eyeIcon, eyeSlashIcon, downloadIcon, deleteIcon, deleteHotIcon;
        juce::Colour iconColour;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    explicit SnapshotsPanel (AnnotationModel& model);
    ~SnapshotsPanel() override;

    /** A press on a heading row outside its buttons. */
    std::function<void (Snapshot*)> onSnapshotClicked;
    /** A double-click on a heading row outside its buttons. */
    std::function<void (Snapshot*)> onSnapshotDoubleClicked;
    /** A press on a heading row's download button; what is written, and where, is the host's. */
    std::function<void (Snapshot*)> onSnapshotDownload;
    /** After a snapshot was deleted from its heading row. */
    std::function<void()> onSnapshotDeleted;
    /** The header eye button asks for this AnnotationModel::snapshotsVisible; the panel does not set it. */
    std::function<void (bool newSnapshotsVisible)> onSnapshotsVisibilityToggled;

    /** The header eye button, in panel coordinates. */
    juce::Rectangle<int> getVisibilityButtonBounds() const;

    /** Rebuilds the header icons when the text colour changed since they were made. */
    void updateHeaderIcons();

    Content& getContent() noexcept   { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent (juce::Graphics& g) override;
    void themeChanged() override;
    void annotationModelChanged() override;

private:
    bool isOnVisibilityButton (const juce::MouseEvent& e) const;

    AnnotationModel& model;
    juce::Viewport viewport;
    Content content;
    std::unique_ptr<juce::Drawable> eyeIcon, eyeSlashIcon;
    int hoveredButton = PanelHeaderButton::none;
    juce::Colour iconColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotsPanel)
};
