/*
 * Checks the annotation model's undo history. pushUndoState records the whole document before a
 * change. undo and redo move undoPosition through undoStates, restore the stored document and
 * notify listeners only when they move. The first undo from the end of the history also stores the
 * current document, so redo can return to it. A later push drops every state redo could reach, and
 * the history ends at a hundred states after a push.
 */
#include <gtest/gtest.h>
#include "kit/annotations/AnnotationModel.h"

namespace
{
    // Counts change notifications, so a real undo or redo can be told apart from a step that did
    // nothing.
    struct CountingListener : AnnotationModel::Listener
    {
        int calls = 0;
        void annotationModelChanged() override { ++calls; }
    };

    // One undoable change: record the document, then add a measurement at the given frequency.
    void addMeasurement (AnnotationModel& model, float freq)
    {
        // The push comes before the edit, so the stored state is the document as it was, which is
        // what undo brings back.
        model.pushUndoState();
        model.measurements.add (new Measurement())->freq = freq;
        model.notifyListeners();
    }

    // The frequencies of the document's measurements, in order.
    std::vector<float> freqs (const AnnotationModel& model)
    {
        std::vector<float> result;
        for (auto* m : model.measurements)
            result.push_back (m->freq);
        return result;
    }
}

TEST (AnnotationUndo, UndoOnAnEmptyHistoryDoesNothing)
{
    AnnotationModel model;
    model.measurements.add (new Measurement());
    CountingListener listener;
    model.addListener (&listener);

    // With no stored states, undo and redo leave the document, the history and the position alone
    // and notify no one.
    model.undo();
    model.redo();

    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_TRUE (model.undoStates.isEmpty());
    EXPECT_EQ (model.undoPosition, 0);
    model.removeListener (&listener);
}

TEST (AnnotationUndo, UndoKeepsTheCurrentDocumentForRedo)
{
    AnnotationModel model;
    model.colourCounter = 3;
    addMeasurement (model, 100.0f);
    addMeasurement (model, 200.0f);
    // The two pushes store the empty document and the one holding 100; the position sits past
    // both, at the end.
    EXPECT_EQ (model.undoStates.size(), 2);
    EXPECT_EQ (model.undoPosition, 2);

    CountingListener listener;
    model.addListener (&listener);

    model.undo();
    // Undo from the end first stores the current two-measurement document as a third state, then
    // steps to position 1 and restores the state holding only 100.
    EXPECT_EQ (model.undoStates.size(), 3);
    EXPECT_EQ (model.undoPosition, 1);
    EXPECT_EQ (freqs (model), (std::vector<float> { 100.0f }));
    EXPECT_EQ (listener.calls, 1);

    // Redo moves to position 2, the state that undo stored, and restores both measurements.
    model.redo();
    EXPECT_EQ (model.undoPosition, 2);
    EXPECT_EQ (freqs (model), (std::vector<float> { 100.0f, 200.0f }));
    EXPECT_EQ (listener.calls, 2);

    // Nothing lies beyond the change just redone.
    model.redo();
    EXPECT_EQ (model.undoPosition, 2);
    EXPECT_EQ (listener.calls, 2);

    model.undo();
    model.undo();
    EXPECT_TRUE (model.measurements.isEmpty());
    EXPECT_EQ (model.undoPosition, 0);
    model.undo();
    EXPECT_EQ (model.undoPosition, 0);
    // Four notifications: the first undo, the redo, and the two undos that moved; the redo at the
    // end and the undo at position 0 changed nothing.
    EXPECT_EQ (listener.calls, 4);
    EXPECT_EQ (model.undoStates.size(), 3);
    // Restoring a state leaves colourCounter as it was.
    EXPECT_EQ (model.colourCounter, 3);
    model.removeListener (&listener);
}

TEST (AnnotationUndo, UndoAfterRedoingToTheEndStepsBack)
{
    AnnotationModel model;
    addMeasurement (model, 100.0f);
    addMeasurement (model, 200.0f);

    // Redoing everything and undoing again, over and over, must neither stall nor grow the history.
    for (int cycle = 0; cycle < 150; ++cycle)
    {
        // From position 2, with three states already stored, undo only steps back to 1 and stores
        // nothing; the second redo of each cycle hits the end and does nothing.
        model.undo();
        ASSERT_EQ (freqs (model), (std::vector<float> { 100.0f })) << cycle;
        model.redo();
        model.redo();
        ASSERT_EQ (freqs (model), (std::vector<float> { 100.0f, 200.0f })) << cycle;
    }

    // Still the three states of the first cycle, however many cycles ran.
    EXPECT_EQ (model.undoStates.size(), 3);
    model.undo();
    model.undo();
    EXPECT_TRUE (model.measurements.isEmpty());
}

TEST (AnnotationUndo, PushDiscardsWhatRedoCouldReach)
{
    AnnotationModel model;
    addMeasurement (model, 100.0f);
    addMeasurement (model, 200.0f);
    addMeasurement (model, 300.0f);
    // The first undo stores the three-measurement document as a fourth state and restores two; the
    // second restores only 100, at position 1.
    model.undo();
    model.undo();
    EXPECT_EQ (freqs (model), (std::vector<float> { 100.0f }));

    addMeasurement (model, 400.0f);
    // The push cut the history at position 1 and stored the current one-measurement document, so
    // only the empty state and this one remain.
    EXPECT_EQ (model.undoStates.size(), 2);
    EXPECT_EQ (model.undoPosition, 2);

    // Redo at the end of the shortened history does nothing, so the 400 measurement stays.
    model.redo();
    EXPECT_EQ (freqs (model), (std::vector<float> { 100.0f, 400.0f }));

    model.undo();
    EXPECT_EQ (freqs (model), (std::vector<float> { 100.0f }));
    model.undo();
    EXPECT_TRUE (model.measurements.isEmpty());
    model.redo();
    model.redo();
    EXPECT_EQ (freqs (model), (std::vector<float> { 100.0f, 400.0f }));
}

TEST (AnnotationUndo, HistoryKeepsAHundredChangesAndUndoesEveryOne)
{
    AnnotationModel model;

    for (int i = 0; i < 101; ++i)
        addMeasurement (model, (float) i);

    // The state before the first change is gone; the oldest one left has one measurement.
    EXPECT_EQ (model.undoStates.size(), 100);
    EXPECT_EQ (model.undoPosition, 100);
    // The oldest state left is the document before the second change, with one Measurement
    // element.
    EXPECT_EQ (model.undoStates[0]->getNumChildElements(), 1);

    // The first undo stores the current document beside the hundred, so all hundred changes
    // can be undone; only the next push trims the history again.
    model.undo();
    EXPECT_EQ (model.undoStates.size(), 101);
    EXPECT_EQ (model.measurements.size(), 100);

    int undos = 1;
    // Undo walks from position 100 down to 0, restoring each stored state in turn; together with
    // the first undo that makes 100 steps.
    while (model.undoPosition > 0)
    {
        model.undo();
        ++undos;
    }

    EXPECT_EQ (undos, 100);
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (model.undoStates.size(), 101);

    // Redo until the last stored state, the one the first undo added, is back.
    while (model.undoPosition + 1 < model.undoStates.size())
        model.redo();

    EXPECT_EQ (model.measurements.size(), 101);
    EXPECT_EQ (model.measurements.getLast()->freq, 100.0f);

    // The next change brings the history back to a hundred states.
    addMeasurement (model, 200.0f);
    EXPECT_EQ (model.undoStates.size(), 100);
    EXPECT_EQ (model.undoPosition, 100);
}

TEST (AnnotationUndo, StatesAreWholeDocuments)
{
    AnnotationModel model;
    model.layersVisible = false;
    // The push stores the flag as well as the record arrays.
    model.pushUndoState();
    model.layersVisible = true;
    model.bands.add (new Band())->note = "low";

    // Undo restores both the flag and the empty band list, so a stored state covers the whole
    // document.
    model.undo();
    EXPECT_FALSE (model.layersVisible);
    EXPECT_TRUE (model.bands.isEmpty());
    model.redo();
    EXPECT_TRUE (model.layersVisible);
    ASSERT_EQ (model.bands.size(), 1);
    EXPECT_EQ (model.bands[0]->note, "low");
}
