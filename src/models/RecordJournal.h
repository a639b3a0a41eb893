#pragma once
// A settings record as the change journal keeps it: its settings as JSON
// values by field name, and the instrument's identity from what was read.
#include <string>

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
