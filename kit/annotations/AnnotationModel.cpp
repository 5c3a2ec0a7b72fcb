#include "kit/annotations/AnnotationModel.h"

#include <limits>

const std::array<juce::Colour, 10>& annotationPalette()
{
    static const std::array<juce::Colour, 10> palette {
        juce::Colour (0xffff6b6b), juce::Colour (0xff00c9db), juce::Colour (0xffffd93d),
        juce::Colour (0xff6bcb77), juce::Colour (0xffff8c42), juce::Colour (0xffa78bfa),
        juce::Colour (0xffff6bb5), juce::Colour (0xff38bdf8), juce::Colour (0xffffffff),
        juce::Colour (0xff000000)
    };
    return palette;
}

namespace
{
    // Several records can share an id after reading a document without ids; the highest index goes.
    template <typename Record>
    bool removeLast (juce::OwnedArray<Record>& records, const juce::Uuid& id)
    {
        for (int i = records.size(); --i >= 0;)
        {
            if (records.getUnchecked (i)->id == id)
            {
                records.remove (i);
                return true;
            }
        }

        return false;
    }
}

void AnnotationModel::addListener (Listener* listener)     { listeners.add (listener); }
void AnnotationModel::removeListener (Listener* listener)  { listeners.remove (listener); }

void AnnotationModel::notifyListeners()
{
    listeners.call ([] (Listener& l) { l.annotationModelChanged(); });
}

Measurement* AnnotationModel::findMeasurement (const juce::Uuid& id) const { return findFirst (measurements, id); }
Band* AnnotationModel::findBand (const juce::Uuid& id) const               { return findFirst (bands, id); }

void AnnotationModel::removeMeasurement (const juce::Uuid& id)
{
    if (removeLast (measurements, id))
        notifyListeners();
}

void AnnotationModel::removeStroke (const juce::Uuid& id)
{
    if (removeLast (strokes, id))
        notifyListeners();
}

void AnnotationModel::removeSnapshot (const juce::Uuid& id)
{
    if (removeLast (snapshots, id))
        notifyListeners();
}

juce::Colour AnnotationModel::nextColour()
{
    const auto& palette = annotationPalette();
    const int count = (int) palette.size();
    const int index = ((colourCounter % count) + count) % count;

    // Past the largest count, go on from a small count at the same place in the cycle: the counter
    // never wraps negative and the colours keep their order.
    colourCounter = colourCounter == std::numeric_limits<int>::max() ? index + 1 : colourCounter + 1;
    return palette[(size_t) index];
}

//==============================================================================
void AnnotationModel::pushUndoState()
{
    undoPosition = juce::jlimit (0, undoStates.size(), undoPosition);
    undoStates.insert (undoPosition, toXml().release());
    ++undoPosition;

    // A new change makes every state a redo could have reached unreachable.
    while (undoStates.size() > undoPosition)
        undoStates.removeLast();

    trimOldestUndoStates();
}

void AnnotationModel::undo()
{
    undoPosition = juce::jmin (undoPosition, undoStates.size());

    if (undoPosition <= 0)
        return;

    // At the end of the history the current document is not stored yet; keep it so a redo can
    // come back to it. It goes beyond the limit rather than costing the oldest change: the next
    // push trims the history again.
    if (undoPosition == undoStates.size())
        undoStates.add (toXml().release());

    --undoPosition;
    loadUndoState (undoPosition);
}

void AnnotationModel::redo()
{
    // Only a state that exists can be redone. Stepping past the last one would leave the history
    // looking as if the current document were unsaved, and the next undo would store it twice.
    if (undoPosition < 0 || undoPosition + 1 >= undoStates.size())
        return;

    ++undoPosition;
    loadUndoState (undoPosition);
}

void AnnotationModel::loadUndoState (int index)
{
    if (auto* state = undoStates[index])
        fromXml (*state);
}

void AnnotationModel::trimOldestUndoStates()
{
    while (undoStates.size() > maxUndoStates)
    {
        undoStates.remove (0);
        --undoPosition;
    }
}
