#pragma once
// One change the program made to an instrument, as the change journal keeps
// it: who, when, where, which instrument, what it held before (as found),
// what was sent, and what it held after (as left). The intent is on disk
// before the first byte goes to the instrument; an entry whose outcome never
// came is one that was interrupted (a crash, a pulled cable, a kill).
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Record field names with their values as JSON ("13.74283", "\"s\""), in
// record order.
using JournalValues = std::vector<std::pair<std::string, std::string>>;

struct JournalIntent {
    // "send" (a dialog's Send), "set", "set-file", "clear", "n2-address",
    // "port-settings", "zero-temps", "restore".
    std::string operation;
    std::string port;    // "COM3", or "demo simulator"
    std::string device;  // the device path; empty in demo mode
    std::string model;
    std::string variant;
    // The instrument as read: its version, serial number and N2 address
    // where it has them (empty where not).
    std::string instrumentVersion;
    std::string serialNumber;
    std::string n2Address;
    JournalValues asFound;
    JournalValues sent;
    JournalValues totalsBefore;  // for a clear
    std::string restoredFrom;    // for a restore: the entry it restores
};

struct JournalOutcome {
    std::string result;  // "done", or what went wrong
    JournalValues asLeft;
};

struct JournalEntry {
    std::string id;
    std::string utc;    // 2026-12-17T08:25:12Z
    std::string local;  // 2026-12-17T09:25:12+01:00
    std::string operatorName;
    std::string host;
    std::string programVersion;
    JournalIntent intent;
    std::optional<JournalOutcome> outcome;
    std::string file;  // the journal file it was read from

    bool Interrupted() const { return !outcome.has_value(); }
    // "done", the outcome's own result, or "interrupted".
    std::string Result() const { return outcome ? outcome->result : "interrupted"; }
};

struct JsonValue;
// A scalar JSON value written back as JSON ("13.74283", "\"s\"", "null");
// empty for an object or an array.
std::string ScalarJson(const JsonValue& value);
// Journal values as one JSON object.
std::string JournalValuesJson(const JournalValues& values);

// The lines a journal file holds: an intent line, later an outcome line
// with the same id. Each is one JSON object on one line.
std::string IntentLine(const JournalEntry& entry);
std::string OutcomeLine(const std::string& id, const std::string& utc,
                        const JournalOutcome& outcome);
