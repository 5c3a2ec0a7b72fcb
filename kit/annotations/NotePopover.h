#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"
#include "kit/annotations/AnnotationRecords.h"

/** A floating card that edits the free-text note of one annotation record.

    The host adds it to a parent, shows it for a record next to the point the user double-clicked
    and keeps the record alive while it is shown: the pop-over holds a plain pointer and writes
    every edit straight into the record's note, without notifying the document or saving an undo
    state. It goes away on its close button, on Escape, or when the keyboard focus leaves it.
    A host that removes the edited record first calls hide (isShowingMeasurement and its sisters
    tell whether a record is the one being edited).
*/
class NotePopover : public juce::Component,
                    public Theme::Listener
{
public:
    NotePopover();
    ~NotePopover() override;

    /** Called by dismiss (close button, Escape, focus leaving), after onHidden. */
    std::function<void()> onDismissed;
    /** Called by hide and dismiss when the pop-over had been visible. */
    std::function<void()> onHidden;

    /** Each shows the card for the record (ignored when null). The anchor and the area are in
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

    /** True while visible and editing the record of that kind with this id. */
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
    /** The show operations' common part: makes the record the one edited (target is the member
        pointer of its kind) under that title. */
    template <typename Record>
    void showFor (Record*& target, Record& record, const juce::String& newTitle,
                  juce::Point<int> anchor, const juce::Rectangle<int>& area);
    /** Writes the editor's text into the record being edited, then forgets the record. */
    void releaseTarget();
    void writeNote();
    void checkFocusAfterLoss();

    juce::DrawableButton closeButton { "Close", juce::DrawableButton::ImageFitted };
    juce::TextEditor editor;
    juce::Image shadowImage;
    Measurement* measurementTarget = nullptr;
    Band* bandTarget = nullptr;
    Stroke* strokeTarget = nullptr;
    Snapshot* snapshotTarget = nullptr;
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotePopover)
};
