#pragma once
// The change journal: every change the program makes to an instrument,
// appended as JSON Lines to one file per year under the user's data folder
// ($XDG_DATA_HOME/Vantrel/journal-2026.jsonl). Lines are only ever added,
// each written whole and flushed to disk before the call returns; a line
// left half-written by a crash is closed off before the next one, so it
// damages only itself. A journal that cannot be written stops nothing: the
// caller goes on and says so once.
#include <chrono>
#include <string>

#include "journal/JournalEntry.h"

class ChangeJournal {
public:
    // The journal in `folder` (created when first written).
    explicit ChangeJournal(std::string folder);
    // $XDG_DATA_HOME/Vantrel, XDG_DATA_HOME defaulting to ~/.local/share.
    static std::string DefaultFolder();
    // Whether the program keeps the journal: the KeepChangeJournal setting
    // (a site that forbids local records sets it to 0); on when absent.
    static bool Enabled();

    // Writes the intent (and who, where and when) and flushes it to disk;
    // the new entry's id, or an empty id when it could not be written
    // (error() says why).
    std::string Begin(const JournalIntent& intent);
    // Appends the outcome of the entry `id`; false when it could not be
    // written (error() says why). An empty id (Begin failed) writes nothing.
    bool Finish(const std::string& id, const JournalOutcome& outcome);

    const std::string& folder() const { return folder_; }
    const std::string& error() const { return error_; }

    // The clock the entries are stamped with (tests fix it).
    void SetNow(std::chrono::system_clock::time_point (*now)()) { now_ = now; }

private:
    bool Append(const std::string& path, const std::string& line);

    std::string folder_;
    std::string error_;
    std::string lastFile_;  // where the last intent went: its outcome goes there too
    std::chrono::system_clock::time_point (*now_)() = &std::chrono::system_clock::now;
};

// The journal file of `year` in `folder`.
std::string JournalFileOf(const std::string& folder, int year);
