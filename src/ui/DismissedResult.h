#pragma once
// What closing a message box without pressing a button answers, for each set
// of buttons: No, Cancel, or OK for a box with OK alone.
#include "ui/Services.h"

inline int DismissedResult(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo:
            return IDNO;
        case MsgButtons::YesNoCancel:
        case MsgButtons::OkCancel:
            return IDCANCEL;
        case MsgButtons::Ok:
            break;
    }
    return IDOK;
}
