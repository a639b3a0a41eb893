#pragma once
// Restore As Found in the window: a change journal entry's as-found
// settings sent to the instrument the window talks to, through the path of
// a parameter dialog's Send (the record's own checks and Write, then a
// read-back), journaled as a new entry. An entry of another model or
// variant than the window's is refused. The instrument is read first: one
// whose identity (serial number, version, N2 address) is not the entry's is
// named with the differences and restored only on a second yes (No is the
// default), keeping its own serial number; and nothing goes out without the
// user's yes to the settings that would change.
#include <string>

#include "journal/JournalEntry.h"

class CVantrelDlg;
class QWidget;

enum class RestoreEnd {
    Refused,    // nothing was sent (said in a box why)
    Cancelled,  // the user said no (to another instrument, or to the changes)
    Unchanged,  // the instrument already held the settings
    Sent,       // written and read back; a new journal entry says how it went
};

RestoreEnd RestoreAsFound(CVantrelDlg& window, const JournalEntry& entry, QWidget* parent);
