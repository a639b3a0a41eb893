// A journal entry as people and the restore read it: one row a field with
// as found, sent and as left side by side and the changed ones marked; CSV
// that a value cannot break; what can be restored, and whether the
// instrument read now is the one the entry was made on.
#include <gtest/gtest.h>

#include "journal/JournalTable.h"
#include "models/RecordJournal.h"
#include "models/SettingsRecordAccess.h"

namespace {

JournalEntry AlderEntry() {
    JournalEntry e;
    e.id = "2026-12-17T08:25:12-42-0";
    e.utc = "2026-12-17T08:25:12Z";
    e.intent.operation = "set";
    e.intent.model = "Alder";
    e.intent.instrumentVersion = "1.07";
    e.intent.asFound = {{"KFactor", "13.74283"}, {"InputType", "\"s\""}, {"UnitsCode", "1"}};
    e.intent.sent = {{"KFactor", "2.5"}, {"InputType", "\"p\""}, {"UnitsCode", "1"}};
    // InputType did not stick.
    e.outcome = JournalOutcome{"written, but some settings did not stick",
                               {{"KFactor", "2.5"}, {"InputType", "\"s\""}, {"UnitsCode", "1"}}};
    return e;
}

std::string RowText(const JournalFieldRow& r) {
    return r.field + "|" + r.asFound + "|" + r.sent + "|" + r.asLeft +
           (r.changed ? "|changed" : "");
}

// The expected rows show two rules. String values lose their JSON quotes (the as-found "\"s\""
// shows as s). "changed" compares as found with as left, not with sent: InputType went s, then p
// was sent, then s was left, so it is unmarked; KFactor went from 13.74283 to 2.5 and is marked.
TEST(JournalTableTest, RowsPutFoundSentAndLeftSideBySideAndMarkWhatChanged) {
    std::vector<std::string> rows;
    for (const auto& r : JournalFieldRows(AlderEntry())) rows.push_back(RowText(r));
    EXPECT_EQ(rows, (std::vector<std::string>{"KFactor|13.74283|2.5|2.5|changed", "InputType|s|p|s",
                                              "UnitsCode|1|1|1"}));

    // Interrupted: what was sent is what would have changed.
    JournalEntry cut = AlderEntry();
    // Dropping the outcome makes the entry interrupted. Its as-left column is then empty, and the
    // mark compares as found with sent instead, so InputType (s against p) now reads as changed.
    cut.outcome.reset();
    EXPECT_EQ(RowText(JournalFieldRows(cut)[1]), "InputType|s|p||changed");

    // A clear: the totals before it and after.
    JournalEntry clear;
    // A clear holds no asFound or sent. Its rows come from totalsBefore against the outcome's
    // asLeft, with an empty sent column: Total goes from 12.5 to 0 and is marked, while
    // EnergyTotal stays at 3 and is not.
    clear.intent.totalsBefore = {{"Total", "12.5"}, {"EnergyTotal", "3"}};
    clear.outcome = JournalOutcome{"done", {{"Total", "0"}, {"EnergyTotal", "3"}}};
    rows.clear();
    for (const auto& r : JournalFieldRows(clear)) rows.push_back(RowText(r));
    EXPECT_EQ(rows, (std::vector<std::string>{"Total|12.5||0|changed", "EnergyTotal|3||3"}));
}

TEST(JournalTableTest, CsvHasOneRowAFieldAndNoValueBreaksIt) {
    JournalEntry e = AlderEntry();
    e.operatorName = "o'neil, \"ops\"";
    e.intent.asFound.emplace_back("DeviceName", "\"line one\\nline two, \\\"quoted\\\"\"");
    JournalEntry bare;
    bare.id = "bare";
    const std::string csv = JournalCsv({e, bare});
    std::vector<std::string> lines;
    // The split is on "\r\n" only, so the bare "\n" inside the quoted DeviceName cell does not end
    // a row. This relies on every row, the last included, ending with "\r\n".
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        lines.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    // One header row, then one row for each field of the first entry (KFactor, InputType,
    // UnitsCode, DeviceName), then one row for the bare entry, which still gets a row even though
    // it has no fields.
    ASSERT_EQ(lines.size(), 1u + 4u + 1u);
    EXPECT_EQ(lines[0].rfind("id,utc,local,operator,", 0), 0u);
    // The operator name holds a comma and quotes, so its cell is quoted and each inner quote is
    // doubled.
    EXPECT_NE(lines[1].find(",\"o'neil, \"\"ops\"\"\","), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(",KFactor,13.74283,2.5,2.5,yes"), std::string::npos) << lines[1];
    EXPECT_NE(lines[4].find(",DeviceName,\"line one\nline two, \"\"quoted\"\"\",,,"),
              std::string::npos)
        << lines[4];
    EXPECT_EQ(lines[5].rfind("bare,", 0), 0u);
    // The bare entry has no outcome, so its result column reads interrupted and its field columns
    // are all empty.
    EXPECT_NE(lines[5].find(",interrupted,,,,,,"), std::string::npos) << lines[5];
}

// RestoreRefusal gives a reason when an entry cannot be restored and nothing when it can. A clear
// is refused because it holds no as-found settings. Port-settings and n2-address entries are
// refused with texts naming an operation. An interrupted entry can still be restored, because its
// as-found values were recorded before the change.
TEST(JournalTableTest, WhatCanBeRestored) {
    JournalEntry clear;
    clear.id = "c";
    clear.intent.operation = "clear";
    clear.intent.totalsBefore = {{"Total", "1"}};
    JournalEntry port = AlderEntry();
    port.intent.operation = "port-settings";
    JournalEntry n2 = AlderEntry();
    n2.intent.operation = "n2-address";
    JournalEntry cut = AlderEntry();
    cut.outcome.reset();
    EXPECT_NE(RestoreRefusal(clear).value_or("").find("holds no settings as found"),
              std::string::npos);
    EXPECT_NE(RestoreRefusal(port).value_or("").find("port-settings"), std::string::npos);
    EXPECT_NE(RestoreRefusal(n2).value_or("").find("n2-set-address"), std::string::npos);
    EXPECT_FALSE(RestoreRefusal(AlderEntry()));
    EXPECT_FALSE(RestoreRefusal(cut));
}

// The settings file built from the entry is loaded into a fresh Alder record for the unnamed
// variant. Reading the record's journal values back must give every as-found value in its journal
// form, with string values still quoted.
TEST(JournalTableTest, TheSettingsFileOfAnEntryLoadsItsAsFoundValues) {
    const ModelBinding& alder = BindingOf(Model::Alder);
    auto record = alder.settings(*VariantByName(alder, ""));
    const SnapshotLoad load =
        LoadSnapshot(RestoreSettingsFile(AlderEntry()),
                     IdentityOf(Model::Alder, *VariantByName(alder, "")), *record);
    ASSERT_TRUE(load.loaded) << load.error;
    const JournalValues now = SettingsJournalValues(*record);
    for (const auto& [field, value] : AlderEntry().intent.asFound) {
        const auto it =
            std::find_if(now.begin(), now.end(), [&](const auto& v) { return v.first == field; });
        ASSERT_NE(it, now.end()) << field;
        EXPECT_EQ(it->second, value) << field;
    }

    // Without identity, a serial number that is a setting stays out.
    JournalEntry eskar;
    eskar.intent.model = "Eskar";
    eskar.intent.variant = "pulse";
    eskar.intent.asFound = {{"SerialNumber", "305419896"}, {"PulseWidth", "100"}};
    // The second argument, when false, leaves out a serial number that is stored as a setting.
    // PulseWidth still goes in, as the JSON number 100 rather than a string.
    EXPECT_NE(RestoreSettingsFile(eskar).find("SerialNumber"), std::string::npos);
    EXPECT_EQ(RestoreSettingsFile(eskar, false).find("SerialNumber"), std::string::npos);
    EXPECT_NE(RestoreSettingsFile(eskar, false).find("\"PulseWidth\":100"), std::string::npos);
}

// One text is listed for each identity field that differs between the entry and the instrument
// read now. A field the entry leaves empty is not compared (an N2 address of 17 now is accepted),
// while an empty value now reads as "none".
TEST(JournalTableTest, IdentityDifferencesCompareWhatTheEntryNames) {
    JournalIntent entry;
    entry.serialNumber = "1234";
    entry.instrumentVersion = "1.07";
    const struct {
        const char* serial;
        const char* version;
        const char* n2;
        std::vector<std::string> differences;
    } cases[] = {
        {"1234", "1.07", "", {}},
        {"1234", "1.07", "17", {}},  // the entry names no N2 address
        {"5678", "1.07", "", {"serial number 5678 (the entry's 1234)"}},
        {"",
         "1.08",
         "",
         {"serial number none (the entry's 1234)", "version 1.08 (the entry's 1.07)"}},
    };
    for (const auto& c : cases) {
        JournalIntent now;
        now.serialNumber = c.serial;
        now.instrumentVersion = c.version;
        now.n2Address = c.n2;
        EXPECT_EQ(IdentityDifferences(entry, now), c.differences) << c.serial << " " << c.version;
    }
    // Once the entry names address 248, reading 17 now is reported as a difference.
    entry.n2Address = "248";
    JournalIntent moved = entry;
    moved.n2Address = "17";
    EXPECT_EQ(IdentityDifferences(entry, moved),
              std::vector<std::string>{"N2 address 17 (the entry's 248)"});
}

// Numeric strings go into the JSON as numbers and "Err" as a string, while an empty format is left
// out. ReadBackResult walks the values read back: "done" when each one matches what was expected;
// otherwise it fails naming the first field that differs (Address 0 against 17) or that was not
// expected at all (Format against an empty set).
TEST(JournalTableTest, PortSettingsAndTheirReadBack) {
    const JournalValues found = PortJournalValues("17", "38400", "RTU");
    EXPECT_EQ(JournalValuesJson(found), "{\"Address\":17,\"BaudRate\":38400,\"Format\":\"RTU\"}");
    EXPECT_EQ(JournalValuesJson(PortJournalValues("Err", "Err", "")),
              "{\"Address\":\"Err\",\"BaudRate\":\"Err\"}");
    EXPECT_EQ(ReadBackResult({{"Address", "17"}}, found), "done");
    EXPECT_EQ(ReadBackResult({{"Address", "0"}, {"Format", "\"RTU\""}}, found),
              "failed: the instrument did not take Address");
    EXPECT_EQ(ReadBackResult({{"Format", "\"ASCII\""}}, {}),
              "failed: the instrument did not take Format");
}

}  // namespace
