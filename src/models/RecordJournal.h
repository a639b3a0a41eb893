#pragma once
// A settings record as the change journal keeps it: its settings as JSON
// values by field name, and the instrument's identity from what was read.
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalEntry.h"
#include "models/SettingsRecord.h"

// The record's settings as they stand.
JournalValues SettingsJournalValues(const SettingsRecord& record);
// The members of a record's JSON (`recordJson`) that are settings of `record`.
JournalValues SettingsJournalValues(const SettingsRecord& record, const std::string& recordJson);
// The members of a record's JSON whose names contain `part` ("Total").
JournalValues RecordJsonValuesNamed(const std::string& recordJson, std::string_view part);
// The version, serial number and N2 address a record's JSON holds.
void TakeJournalIdentity(JournalIntent& intent, const std::string& recordJson);

// A network port's settings as the journal keeps them: the address and bit
// rate as numbers, the Modbus framing ("RTU") as text; a value the
// instrument did not give ("Err") as that text. An empty `format` is left
// out (the BACnet meter has none).
JournalValues PortJournalValues(const std::string& address, const std::string& bitRate,
                                const std::string& format);
// How a change ended, told by what was read back: "done" when every value
// sent reads back as sent, else which did not.
std::string ReadBackResult(const JournalValues& sent, const JournalValues& left);

// Restoring an entry: its as-found settings sent again through the settings
// path. Why `entry` cannot be restored (a clear, which found no settings; a
// network port or N2 address change, which are no settings record); none
// when it can. An interrupted entry can: what it found was read before the
// change began.
std::optional<std::string> RestoreRefusal(const JournalEntry& entry);
// The entry's as-found settings as a settings file of its model and variant.
// Without `withIdentity` the settings that name an instrument (a serial
// number some models take as a setting) stay out: another instrument
// restored from the entry keeps its own.
std::string RestoreSettingsFile(const JournalEntry& entry, bool withIdentity = true);
// How the instrument read now (`now`: its version, serial number, N2
// address) differs from the one the entry was made on, each as
// "serial number 1234 (the entry's 5678)"; what the entry does not name is
// not compared.
std::vector<std::string> IdentityDifferences(const JournalIntent& entry, const JournalIntent& now);
