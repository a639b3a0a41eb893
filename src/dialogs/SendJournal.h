#pragma once
// The change journal of the window: around a parameter dialog's Send (the
// record as the last read found it and the settings about to go out, then
// what the read-back found) and around Clear Totals (the totals the page
// showed, then those of the poll after it). The intent is on disk before the
// first byte of the change. A journal that cannot be written stops nothing;
// the window says so once.
#include <string>

#include "journal/ChangeJournal.h"
#include "models/SettingsRecord.h"

class MainWindowLink;

class WindowJournal {
public:
    explicit WindowJournal(MainWindowLink& main);

    // Writes the intent, with the model, variant and connection the window
    // talks to, and the instrument's identity as the last poll read it where
    // `intent` has none; nothing when the journal is off.
    void Begin(JournalIntent intent);
    // Writes the outcome of the entry Begin wrote.
    void Finish(const std::string& result, const JournalValues& left = {});

private:
    void SayOnce(const std::string& why);

    MainWindowLink& main_;
    bool enabled_;
    ChangeJournal journal_;
    std::string id_;
};

// A parameter dialog's Send.
class SendJournal {
public:
    SendJournal(MainWindowLink& main, const SettingsRecord& record);
    void Begin();
    // With the record's settings as left when the read-back succeeded.
    void Finish(const std::string& result, bool readBack);

private:
    WindowJournal journal_;
    const SettingsRecord& record_;
};
