#pragma once

#include <memory>
#include "kit/annotations/AnnotationRecords.h"

/** The annotation document: the five arrays of records, two display flags, a linear undo history
    of serialised documents and the colour cycle.

    The host owns one model and hands references to every view. Views append records and edit
    fields in place, then call notifyListeners; an undoable change calls pushUndoState first.
    Everything runs on the message thread.
*/
class AnnotationModel
{
public:
    /** Told synchronously after every change of the document. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void annotationModelChanged() = 0;
    };

    /** The most states a push leaves in the undo history; an undo from the newest state stores
        the current document beside them, so that every one of these changes can be undone. */
    static constexpr int maxUndoStates = 100;

    AnnotationModel() = default;

    juce::OwnedArray<Measurement> measurements;
    juce::OwnedArray<Band> bands;
    juce::OwnedArray<Modification> modifications;
    juce::OwnedArray<Stroke> strokes;
    juce::OwnedArray<Snapshot> snapshots;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>> listeners;
    bool snapshotsVisible = true;
    bool layersVisible = true;
    juce::OwnedArray<juce::XmlElement> undoStates;   ///< whole serialised documents, oldest first
    int undoPosition = 0;                            ///< index of the state the next undo moves to, plus one
    int colourCounter = 0;                           ///< colours handed out by nextColour

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Calls annotationModelChanged on every listener, in registration order. */
    void notifyListeners();

    /** The first record (lowest index) of the array with this id, or nullptr. */
    template <typename Record>
    static Record* findFirst (const juce::OwnedArray<Record>& records, const juce::Uuid& id)
    {
        for (auto* record : records)
            if (record->id == id)
                return record;

        return nullptr;
    }

    /** The record of the array at that address, when it is still the object that carried that
        RecordInstance serial, or nullptr. This is how a view finds again the very record the
        user pointed at: ids may be null or shared, the host may remove records without telling
        anyone, and a newer record may take a removed one's address. The address is only
        compared with the array's own, never followed. */
    template <typename Record>
    static Record* findInstance (const juce::OwnedArray<Record>& records, const void* record, juce::uint64 serial)
    {
        for (auto* candidate : records)
            if (candidate == record && candidate->instance.getSerial() == serial)
                return candidate;

        return nullptr;
    }

    /** Removes and deletes the record findInstance finds in one of this document's arrays,
        whatever its id, then notifies; when it finds none, nothing changes and nobody is told.
        The views delete what the user pointed at this way, where removal by id could take
        another record under the same id. */
    template <typename Record>
    void removeInstance (juce::OwnedArray<Record>& records, const void* record, juce::uint64 serial)
    {
        if (auto* found = findInstance (records, record, serial))
        {
            records.removeObject (found);
            notifyListeners();
        }
    }

    /** The first measurement (lowest index) with this id, or nullptr. */
    Measurement* findMeasurement (const juce::Uuid& id) const;

    /** The first band (lowest index) with this id, or nullptr. */
    Band* findBand (const juce::Uuid& id) const;

    /** Remove and delete the last record (highest index) with this id; notifies only when one
        was removed. */
    void removeMeasurement (const juce::Uuid& id);
    void removeStroke (const juce::Uuid& id);
    void removeSnapshot (const juce::Uuid& id);

    /** The next colour of annotationPalette, cycling after the tenth. */
    juce::Colour nextColour();

    /** The whole document as an "Annotations" element tree. Changes nothing, notifies nobody. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Replaces the records and both flags with what the element holds, then notifies once.
        Accepts any element and never fails; the undo history and the colour counter stay. */
    void fromXml (const juce::XmlElement& element);

    /** Records the document as it is now, just before an undoable change. */
    void pushUndoState();

    /** Steps back one change; does nothing at the start of the history. */
    void undo();

    /** Steps forward one change; does nothing at the end of the history. */
    void redo();

private:
    void loadUndoState (int index);
    void trimOldestUndoStates();

    JUCE_DECLARE_NON_COPYABLE (AnnotationModel)
};
