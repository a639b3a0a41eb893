#pragma once
// What a poll reads and shows, and how totals are cleared, by model. A model
// whose routine is not built yet has none (the action then does nothing).
#include "devices/ModelTable.h"

class CVantrelDlg;

// Reads the instrument once (two attempts) and writes the page; 0 shown,
// 1 failed (the failure already reported).
using PollRoutine = int (*)(CVantrelDlg& window);

PollRoutine PollRoutineOf(Model model);

// Clears the instrument's totals; null for a model without totals (or whose
// clear is not built yet).
using ClearRoutine = void (*)(CVantrelDlg& window);

ClearRoutine ClearRoutineOf(Model model);

// Calls `read` once more when the first attempt fails; the last result.
template <class Read>
int ReadWithRetry(Read&& read, int attempts = 2) {
    int result = read();
    for (int i = 1; i < attempts && result != 0; ++i) result = read();
    return result;
}
