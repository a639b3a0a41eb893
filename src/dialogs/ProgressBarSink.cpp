/*
 * Forwards each progress call to the dialog, using the bar id fixed at construction. The dialog
 * must outlive the sink, which holds it by reference.
 */
#include "dialogs/ProgressBarSink.h"

#include "dialogs/CIdDialog.h"

void ProgressBarSink::SetRange(int lower, int upper) {
    dialog_.SetProgressRange(barId_, lower, upper);
}

void ProgressBarSink::SetPosition(int position) {
    dialog_.SetProgressPosition(barId_, position);
}

void ProgressBarSink::SetStep(int step) {
    dialog_.SetProgressStep(barId_, step);
}

void ProgressBarSink::Step() {
    dialog_.StepProgress(barId_);
}
