#pragma once

#include <functional>
#include <memory>
#include "kit/ChromePanel.h"
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/PanelRows.h"

/** The side panel that lists the measurements and strokes of an annotation document under the
    headings "Measurement" and "Drawing". Each row shows and hides its record, deletes it, and
    (for a stroke) ticks it off as done; a click or double-click on the rest of a row is handed to
    the host. The header holds the title, an eye button that asks the host to show or hide the
    whole annotation layer and, while the host supplies live maximum levels, a reset button.

    The panel edits the model itself (visibility, done mark, deletion, each after an undo state)
    and reports everything else through the callback members, which start empty. The model must
    outlive the panel. Message thread only.
*/
class LayersPanel : public ChromePanel,
                    public AnnotationModel::Listener,
                    public juce::Timer
{
public:
    /** Answers the highest level the analyser measured at a frequency (Hz) in maxDb (dB);
        false when it has none. */
    using MaxLevelProvider = std::function<bool (float freq, float& maxDb)>;

    /** One line of the list: a section heading or a record's row. Rows point at the model's
        records and are rebuilt on every notification of the model. A press finds the row's
        record again by address and serial (AnnotationModel::findInstance): it acts on exactly
        that record, whatever its id, and edits nothing and hands nothing over when the host
        removed it without notifying. */
    struct Row
    {
        int y = 0;                            ///< top edge in content pixels
        int height = 22;
        bool isHeader = false;                ///< a section heading
        juce::String text;                    ///< the heading's title; empty on item rows
        juce::StringArray lines;              ///< an item row's wrapped text
        Measurement* measurement = nullptr;   ///< not owned
        Stroke* stroke = nullptr;             ///< not owned
        juce::uint64 serial = 0;              ///< the RecordInstance serial of the row's record
    };

    /** The scrolling row list below the header. Owned by the panel. */
    class Content : public juce::Component
    {
    public:
        explicit Content (LayersPanel& owner);
        ~Content() override;

        /** Rebuilds the rows from the model at the current width and sizes the content to them. */
        void rebuildRows();

        /** Appends a section heading below the last row; used while rebuilding. */
        void addSectionRow (const juce::String& title);

        /** The index of the record row at content y, or -1 (headings, above and below the rows). */
        int rowIndexAt (float y) const;

        /** Rebuilds the eye, eye-slash and delete icons when the text colour changed. */
        void updateIcons();

        const juce::Array<Row>& getRows() const noexcept  { return rows; }
        int getHoverRow() const noexcept                   { return hoverRow; }
        int getHoverZone() const noexcept                  { return hoverZone; }

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;
        /** The viewport's visible width changed (the scroll bar came or went): fit to it. */
        void parentSizeChanged() override;

    private:
        void appendItemRow (const juce::String& text, Measurement* measurement, Stroke* stroke);
        int rowsBottom() const noexcept;
        /** The row's record while the model still holds it, else nullptr. */
        Measurement* measurementOf (const Row& row) const;
        Stroke* strokeOf (const Row& row) const;
        void clickMeasurement (const Row& row, const RowHitZones& zones);
        void clickStroke (const Row& row, const RowHitZones& zones);
        void deleteRecordOf (const Row& row);

        LayersPanel& owner;
        juce::Array<Row> rows;
        int hoverRow = -1;
        int hoverZone = PanelRowZone::none;
        std::unique_ptr<juce::Drawable> eyeIcon, eyeSlashIcon, deleteIcon, deleteHotIcon;
        juce::Colour iconColour;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    //==============================================================================
    /** A press on a measurement row outside its eye and delete zones. */
    std::function<void (Measurement*)> onMeasurementClicked;
    /** A press on a stroke row outside its eye, check-box and delete zones. */
    std::function<void (Stroke*)> onStrokeClicked;
    /** A double-click on a measurement row outside its eye and delete zones. */
    std::function<void (Measurement*)> onMeasurementDoubleClicked;
    /** A double-click on a stroke row outside its eye, check-box and delete zones. */
    std::function<void (Stroke*)> onStrokeDoubleClicked;
    /** After a record was deleted from its row (and the list rebuilt). */
    std::function<void()> onItemDeleted;
    /** After a stroke's done mark was toggled; the model's listeners are not told of it. */
    std::function<void()> onStrokeCompletedToggled;
    /** The header eye was pressed; the argument is the wanted AnnotationModel::layersVisible.
        The panel never stores it: the host does, and notifies. */
    std::function<void (bool newLayersVisible)> onLayersVisibilityToggled;
    /** The header reset button was pressed (shown only while a max-level provider is set). */
    std::function<void()> onResetMaxLevels;

    explicit LayersPanel (AnnotationModel& model);
    ~LayersPanel() override;

    /** Replaces the source of live maximum levels. While one is set, measurement rows show
        "max ... dB", the reset button is shown and the rows repaint ten times a second; an
        empty one stops all three. */
    void setMaxLevelProvider (MaxLevelProvider provider);
    bool hasMaxLevelProvider() const noexcept  { return maxLevelProvider != nullptr; }

    /** The header eye button, (W - 24, 16, 12, 12). */
    juce::Rectangle<int> getVisibilityButtonBounds() const;
    /** The header reset button, (W - 44, 16, 12, 12). */
    juce::Rectangle<int> getResetButtonBounds() const;

    /** Rebuilds the header icons when the text colour changed. */
    void updateHeaderIcons();

    AnnotationModel& getModel() noexcept       { return model; }
    Content& getContent() noexcept             { return content; }
    juce::Viewport& getViewport() noexcept     { return viewport; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    void paintContent (juce::Graphics&) override;
    void themeChanged() override;
    void annotationModelChanged() override;
    void timerCallback() override;

    /** Height of a section heading. */
    static constexpr int sectionRowHeight = 22;
    /** How often the rows repaint while a max-level provider is set. */
    static constexpr int maxLevelRefreshHz = 10;

private:
    bool eyeHit (juce::Point<int> p) const;
    bool resetHit (juce::Point<int> p) const;

    AnnotationModel& model;
    juce::Viewport viewport;
    Content content;
    std::unique_ptr<juce::Drawable> eyeIcon, eyeSlashIcon;
    MaxLevelProvider maxLevelProvider;
    std::unique_ptr<juce::Drawable> resetIcon;
    int hoveredButton = PanelHeaderButton::none;
    juce::Colour iconColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayersPanel)
};
