#pragma once
// The change journal around one change the command line makes: the intent
// (with the instrument's identity and what it held) before the first byte of
// the change, the outcome after. When the journal cannot be written the
// change still goes ahead, and the command says so once.
#include <string>

#include "cli/CliOptions.h"
#include "cli/SettingsCommands.h"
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

// A set's change journal entry: the intent as the set is about to write, the
// outcome when it has ended.
class JournalSetWatch final : public SetWatch {
public:
    explicit JournalSetWatch(CliJournal& journal) : journal_(journal) {}
    void Writing(const Values& found, const Values& sending,
                 const std::string& foundJson) override {
        journal_.TakeIdentity(foundJson);
        journal_.Intent().asFound = found;
        journal_.Intent().sent = sending;
        journal_.Begin();
    }
    void Written(const std::string& result, const Values& left) override {
        journal_.Finish(result, left);
    }

private:
    CliJournal& journal_;
};
