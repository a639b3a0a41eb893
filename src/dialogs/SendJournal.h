#pragma once
// The change journal around a parameter dialog's Send: the intent (the
// record as the last read found it, the settings about to go out, who and
// where) before the first byte of the write, the outcome and the settings
// read back after. A journal that cannot be written stops nothing; the
// window says so once.
#include <string>

#include "journal/ChangeJournal.h"
#include "models/SettingsRecord.h"

class MainWindowLink;
class QWidget;

class SendJournal {
public:
    SendJournal(MainWindowLink& main, const SettingsRecord& record);

    // Writes the intent; nothing when the journal is off.
    void Begin();
    // Writes the outcome, with the record's settings as left when the
    // read-back succeeded.
    void Finish(const std::string& result, bool readBack);

private:
    void SayOnce(const std::string& why);

    MainWindowLink& main_;
    const SettingsRecord& record_;
    bool enabled_;
    ChangeJournal journal_;
    std::string id_;
};
