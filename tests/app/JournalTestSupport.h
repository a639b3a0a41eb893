#pragma once
// A change journal of the test's own: XDG_DATA_HOME points at an empty
// temporary folder while the test runs, so that the entries read back are
// exactly the ones the test made.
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

// The value of `name` in `values`, or "(none)".
inline std::string ValueOf(const JournalValues& values, const std::string& name) {
    for (const auto& [field, value] : values)
        if (field == name) return value;
    return "(none)";
}

}  // namespace apptest
