#pragma once
// A change journal of the test's own: XDG_DATA_HOME points at an empty
// temporary folder while the test runs, so that the entries read back are
// exactly the ones the test made.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "journal/ChangeJournal.h"
#include "journal/JournalReader.h"

namespace apptest {

class ScratchJournal {
public:
    ScratchJournal() {
        if (const char* before = std::getenv("XDG_DATA_HOME")) previous_ = before;
        ::setenv("XDG_DATA_HOME", dir_.path().toLocal8Bit().constData(), 1);
    }
    ~ScratchJournal() {
        if (previous_)
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    ScratchJournal(const ScratchJournal&) = delete;
    ScratchJournal& operator=(const ScratchJournal&) = delete;

    // Every entry, oldest first.
    static std::vector<JournalEntry> Entries() {
        return ReadJournal(ChangeJournal::DefaultFolder()).entries;
    }

private:
    QTemporaryDir dir_;
    std::optional<std::string> previous_;
};

// A journal as a site's computer keeps it: a Send that changed two of the
// Alder's settings; a set cut off before its outcome (a pulled cable); and a
// Send to a Dune of what it already held.
inline constexpr const char* kSiteJournal =
    R"({"id":"e-changed","event":"intent","utc":"2026-12-17T08:25:12Z","local":"2026-12-17T09:25:12+01:00","operator":"jsmith","host":"bench-3","programVersion":"3.12","operation":"send","port":"COM3","device":"/dev/ttyUSB0","model":"Alder","variant":"","instrumentVersion":"1.07","serialNumber":"","n2Address":"","asFound":{"KFactor":13.74283,"FilterCoefficient":4,"InputType":"s"},"sent":{"KFactor":3.5,"FilterCoefficient":7,"InputType":"s"}}
{"id":"e-changed","event":"outcome","utc":"2026-12-17T08:25:40Z","result":"done","asLeft":{"KFactor":3.5,"FilterCoefficient":7,"InputType":"s"}}
{"id":"e-cut","event":"intent","utc":"2026-12-17T08:31:02Z","local":"2026-12-17T09:31:02+01:00","operator":"jsmith","host":"bench-3","programVersion":"3.12","operation":"set","port":"COM3","device":"/dev/ttyUSB0","model":"Alder","variant":"","instrumentVersion":"1.07","serialNumber":"","n2Address":"","asFound":{"KFactor":3.5,"FilterCoefficient":7},"sent":{"KFactor":2.25,"FilterCoefficient":7}}
{"id":"e-same","event":"intent","utc":"2026-12-17T10:02:00Z","local":"2026-12-17T11:02:00+01:00","operator":"akhan","host":"plant-pc","programVersion":"3.12","operation":"send","port":"demo simulator","device":"","model":"Dune","variant":"n2","instrumentVersion":"2.10","serialNumber":"DU-104233","n2Address":"248","asFound":{"KFactor":0.577369,"Name":"AHU <2>"},"sent":{"KFactor":0.577369,"Name":"AHU <2>"}}
{"id":"e-same","event":"outcome","utc":"2026-12-17T10:02:30Z","result":"done","asLeft":{"KFactor":0.577369,"Name":"AHU <2>"}}
)";

// Writes the site's journal into the scratch journal's folder.
inline void WriteSiteJournal() {
    const QString folder = QString::fromStdString(ChangeJournal::DefaultFolder());
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("journal-2026.jsonl")));
    if (file.open(QIODevice::WriteOnly)) file.write(kSiteJournal);
}

// The value of `name` in `values`, or "(none)".
inline std::string ValueOf(const JournalValues& values, const std::string& name) {
    for (const auto& [field, value] : values)
        if (field == name) return value;
    return "(none)";
}

}  // namespace apptest
