/*
 * Fills a journal intent from the command's target and writes it around one change: Begin before
 * the change, Finish after it. Write failures only print a warning, at most once per process, and
 * never stop the change.
 */
#include "cli/CliJournal.h"

#include <cstdio>

#include "models/RecordJournal.h"

namespace {

// Says once per run that the journal could not be written.
void WarnOnce(const std::string& why) {
    // Static, so a later failure in either Begin or Finish prints nothing.
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr,
                 "vantrel-cli: the change journal cannot be written (%s); the change "
                 "goes ahead without an entry\n",
                 why.c_str());
}

}  // namespace

CliJournal::CliJournal(std::string operation, const CliTarget& target, const CSerialPort& port)
    : enabled_(ChangeJournal::Enabled()), journal_(ChangeJournal::DefaultFolder()) {
    intent_.operation = std::move(operation);
    if (target.demo) {
        intent_.port = "demo simulator";
    } else {
        // A real port is named "COM" plus its number, with the --device path alongside; the demo
        // gets neither.
        intent_.port = "COM" + std::to_string(port.PortNumber());
        intent_.device = target.device;
    }
    if (target.model) intent_.model = std::string(InfoOf(*target.model).name);
    if (target.variant) intent_.variant = std::string(target.variant->cliName);
}

void CliJournal::TakeIdentity(const std::string& recordJson) {
    TakeJournalIdentity(intent_, recordJson);
}

void CliJournal::Begin() {
    if (!enabled_) return;
    id_ = journal_.Begin(intent_);
    if (id_.empty()) WarnOnce(journal_.error());
}

void CliJournal::Finish(const std::string& result, const JournalValues& asLeft) {
    // Finish writes nothing when the journal is off or Begin could not write, so there is never an
    // outcome without an intent.
    if (!enabled_ || id_.empty()) return;
    if (!journal_.Finish(id_, {result, asLeft})) WarnOnce(journal_.error());
}
