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

    The pop-over remembers the record by its kind and id and looks it up in the document (the
    first record of that kind with that id, as the other views do) whenever it reads or writes
    it, so a record may leave the document while it is shown, whatever removes it: from then on
    nothing is written and isShowingMeasurement and its sisters answer false. A record the
    document gives back under the same id (undo, redo, reading the document again) takes the
    edits again. The document must outlive the pop-over.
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

    /** Each shows the card for the record. Ignored like a null record: one that is not in the
        document, or that an earlier record of its kind with the same id hides (it could never be
        found again). The anchor and the area are in the parent's coordinates: the point the
        card belongs to, and the region it stays within. */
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

    /** True while visible and editing the record of that kind with this id, as long as the
        document still holds it. */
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

    /** The show operations' common part: makes the record of that kind the one edited, under
        that title, unless the document could not find it again by its id. */
    template <typename Record, typename TitleOf>
    void showFor (TargetKind kind, const juce::OwnedArray<Record>& records, Record* record, TitleOf titleOf,
                  juce::Point<int> anchor, const juce::Rectangle<int>& area);
    /** The note of the record being edited, looked up in the document; nullptr when none is
        edited or the document no longer holds it. */
    juce::String* findTargetNote() const;
    bool isShowing (TargetKind kind, const juce::Uuid& id) const;
    /** Writes the editor's text into the record being edited, then forgets the record. */
    void releaseTarget();
    void writeNote();
    void checkFocusAfterLoss();

    AnnotationModel& document;
    juce::DrawableButton closeButton { "Close", juce::DrawableButton::ImageFitted };
    juce::TextEditor editor;
    juce::Image shadowImage;
    TargetKind targetKind = TargetKind::none;
    juce::Uuid targetId = juce::Uuid::null();
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotePopover)
};
