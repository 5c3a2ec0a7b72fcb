#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"
#include "kit/annotations/AnnotationModel.h"

/** A floating card that edits the free-text note of one record of an annotation document.

    The host adds it to a parent and shows it for a record next to the point the user
    double-clicked. Every edit goes straight into the record's note, without notifying the
    document or saving an undo state. It goes away on its close button, on Escape, or when the
    keyboard focus leaves it.

    The pop-over edits exactly the record it was shown for, whatever its id: ids may be null
    (a document read without them) or shared (a host's copy). It keeps the record's address and
    instance serial and, whenever it reads or writes, looks for that pair among the document's
    records of that kind, so it never reaches through an address the document no longer holds,
    nor into a record built later at the same one. A record may thus leave the document while it
    is shown, whatever removes it: from then on nothing is written and isShowingMeasurement and
    its sisters answer false. Only a non-null id that the pop-over never found on another record
    of the kind finds a rebuilt record again (undo, redo, reading the document again), and only
    while that record is the one of its kind to carry it; it then takes the edits.

    Keystrokes the editor has not reported yet are written when the pop-over hides, switches
    records or is deleted; nothing else is written then, so a note the document gave back keeps
    its text until the user types. The document must outlive the pop-over.
*/
class NotePopover : public juce::Component,
                    public Theme::Listener
{
public:
    explicit NotePopover (AnnotationModel& document);
    ~NotePopover() override;

    /** Called by dismiss (close button, Escape, focus leaving), after onHidden. */
    std::function<void()> onDismissed;
    /** Called by hide and dismiss when the pop-over had been visible. */
    std::function<void()> onHidden;

    /** Each shows the card for the record, which must be one of the document's, whatever its
        id; a null record or one outside the document is ignored. The anchor and the area are in
        the parent's coordinates: the point the card belongs to, and the region it stays within. */
    void showForMeasurement (Measurement* measurement, juce::Point<int> anchor, const juce::Rectangle<int>& area);
    void showForBand (Band* band, juce::Point<int> anchor, const juce::Rectangle<int>& area);
    void showForStroke (Stroke* stroke, juce::Point<int> anchor, const juce::Rectangle<int>& area);
    void showForSnapshot (Snapshot* snapshot, juce::Point<int> anchor, const juce::Rectangle<int>& area);

    /** Puts the card above the anchor (below it when there is no room), within the area. */
    void placeNear (juce::Point<int> anchor, const juce::Rectangle<int>& area);

    /** Hides the card and forgets the record, which keeps the editor's text; onHidden only when
        it had been visible. */
    void hide();
    /** hide, then onDismissed (whether or not it had been visible). */
    void dismiss();

    /** True while visible and editing a record of that kind with this id, as long as the
        document still holds that record. */
    bool isShowingMeasurement (const juce::Uuid& id) const;
    bool isShowingBand (const juce::Uuid& id) const;
    bool isShowingStroke (const juce::Uuid& id) const;
    bool isShowingSnapshot (const juce::Uuid& id) const;

    /** The card itself: the bounds less the shadow margin. */
    juce::Rectangle<int> getPanelBounds() const;

    /** The heading naming the record (empty until the first show). */
    const juce::String& getTitle() const noexcept { return title; }

    void updateColours();
    void rebuildShadow();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

private:
    enum class TargetKind { none, measurement, band, stroke, snapshot };

    /** The record being edited, as the pop-over knows it. */
    struct Target
    {
        TargetKind kind = TargetKind::none;
        const void* record = nullptr;         ///< only compared with the document's own pointers
        juce::uint64 serial = 0;              ///< its RecordInstance serial
        juce::Uuid id = juce::Uuid::null();   ///< finds a rebuilt record; null when it cannot tell it from another
    };

    /** The show operations' common part: makes the record of that kind the one edited, under
        that title, unless the document does not hold it. */
    template <typename Record, typename TitleOf>
    void showFor (TargetKind kind, const juce::OwnedArray<Record>& records, Record* record, TitleOf titleOf,
                  juce::Point<int> anchor, const juce::Rectangle<int>& area);
    /** The record being edited among these, or nullptr when the document no longer holds it. */
    template <typename Record>
    Record* findTarget (const juce::OwnedArray<Record>& records) const;
    /** Calls visit with the record being edited, when there is one and the document holds it. */
    template <typename Visit>
    void visitTarget (Visit&& visit) const;
    bool isShowing (TargetKind kind, const juce::Uuid& id) const;
    /** Writes what the editor has not reported yet, then forgets the record. */
    void releaseTarget();
    void writePendingText();
    void writeNote();
    void checkFocusAfterLoss();

    AnnotationModel& document;
    juce::DrawableButton closeButton { "Close", juce::DrawableButton::ImageFitted };
    juce::TextEditor editor;
    juce::Image shadowImage;
    /** Mutable: finding the record may take up a rebuilt one, or drop an id that stopped being its own. */
    mutable Target target;
    juce::String reportedText;                ///< the text last shown from or written into the record
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotePopover)
};
