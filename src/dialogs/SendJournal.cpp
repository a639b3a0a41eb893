/*
 * Wraps ChangeJournal for the window. WindowJournal stamps each intent with the model, variant and
 * connection from MainWindowLink, fills any missing instrument identity from the shown record's
 * JSON, keeps the returned id and writes the outcome against it. SendJournal builds a send intent
 * from a SettingsRecord: the values its last read found, and the values about to go out. Begin
 * must come before Finish. A Begin that was skipped or failed leaves the id empty, so Finish then
 * writes nothing.
 */
#include "dialogs/SendJournal.h"

#include "models/RecordJournal.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

WindowJournal::WindowJournal(MainWindowLink& main)
    : main_(main), enabled_(ChangeJournal::Enabled()), journal_(ChangeJournal::DefaultFolder()) {}

void WindowJournal::Begin(JournalIntent intent) {
    if (!enabled_) return;
    const RecordIdentity identity = main_.Identity();
    intent.model = identity.model;
    intent.variant = identity.variant;
    std::tie(intent.port, intent.device) = main_.Connection();
    // The instrument as the last poll read it, where the change did not
    // read it itself.
    JournalIntent shown;
    TakeJournalIdentity(shown, main_.ShownRecordJson());
    // An identity member the intent already carries wins. Only an empty one takes the polled
    // value, so a change that read the instrument itself keeps its own reading.
    for (auto [mine, polled] : {std::pair{&intent.instrumentVersion, &shown.instrumentVersion},
                                std::pair{&intent.serialNumber, &shown.serialNumber},
                                std::pair{&intent.n2Address, &shown.n2Address}})
        if (mine->empty()) *mine = *polled;
    id_ = journal_.Begin(intent);
    if (id_.empty()) SayOnce(journal_.error());
}

void WindowJournal::Finish(const std::string& result, const JournalValues& left) {
    if (!enabled_ || id_.empty()) return;
    if (!journal_.Finish(id_, {result, left})) SayOnce(journal_.error());
}

void WindowJournal::SayOnce(const std::string& why) {
    // Function-static, so the warning appears once per process across every WindowJournal, not
    // once per window.
    static bool said = false;
    if (said) return;
    said = true;
    Messages().Show(main_.Widget(),
                    QString::fromStdString("The change journal cannot be written (" + why +
                                           "). Changes go ahead without an entry."),
                    QStringLiteral("Change Journal"), MsgButtons::Ok, MsgIcon::Warning);
}

SendJournal::SendJournal(MainWindowLink& main, const SettingsRecord& record)
    : journal_(main), record_(record) {}

void SendJournal::Begin() {
    JournalIntent intent;
    intent.operation = "send";
    const std::string found = record_.FoundJson();
    TakeJournalIdentity(intent, found);
    intent.asFound = SettingsJournalValues(record_, found);
    intent.sent = SettingsJournalValues(record_);
    journal_.Begin(std::move(intent));
}

void SendJournal::Finish(const std::string& result, bool readBack) {
    // A failed read-back leaves asLeft as an empty object rather than repeating values that were
    // not confirmed.
    journal_.Finish(result, readBack ? SettingsJournalValues(record_) : JournalValues{});
}
