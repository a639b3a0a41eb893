#pragma once
// The change journal around one change the command line makes: the intent
// (with the instrument's identity and what it held) before the first byte of
// the change, the outcome after. When the journal cannot be written the
// change still goes ahead, and the command says so once.
#include <string>

#include "cli/CliOptions.h"
#include "journal/ChangeJournal.h"

class CliJournal {
public:
    CliJournal(std::string operation, const CliTarget& target, const CSerialPort& port);

    // Whether the journal is kept (the KeepChangeJournal setting).
    bool Enabled() const { return enabled_; }
    JournalIntent& Intent() { return intent_; }
    // The identity (version, serial number, N2 address) from a record read
    // before the change, as JSON.
    void TakeIdentity(const std::string& recordJson);

    // Writes the intent; nothing when the journal is off.
    void Begin();
    // Writes the outcome of the entry Begin wrote.
    void Finish(const std::string& result, const JournalValues& asLeft = {});

private:
    bool enabled_;
    ChangeJournal journal_;
    JournalIntent intent_;
    std::string id_;
};

// The members of a record's JSON whose names `keep` accepts, as journal
// values (the JSON of each value as it stands).
JournalValues RecordJsonValues(const std::string& recordJson, bool (*keep)(std::string_view name));
