#include "dialogs/SendJournal.h"

#include "models/RecordJournal.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

SendJournal::SendJournal(MainWindowLink& main, const SettingsRecord& record)
    : main_(main),
      record_(record),
      enabled_(ChangeJournal::Enabled()),
      journal_(ChangeJournal::DefaultFolder()) {}

void SendJournal::Begin() {
    if (!enabled_) return;
    JournalIntent intent;
    intent.operation = "send";
    const RecordIdentity identity = main_.Identity();
    intent.model = identity.model;
    intent.variant = identity.variant;
    std::tie(intent.port, intent.device) = main_.Connection();
    const std::string found = record_.FoundJson();
    TakeJournalIdentity(intent, found);
    intent.asFound = SettingsJournalValues(record_, found);
    intent.sent = SettingsJournalValues(record_);
    id_ = journal_.Begin(intent);
    if (id_.empty()) SayOnce(journal_.error());
}

void SendJournal::Finish(const std::string& result, bool readBack) {
    if (!enabled_ || id_.empty()) return;
    if (!journal_.Finish(id_,
                         {result, readBack ? SettingsJournalValues(record_) : JournalValues{}}))
        SayOnce(journal_.error());
}

void SendJournal::SayOnce(const std::string& why) {
    static bool said = false;
    if (said) return;
    said = true;
    Messages().Show(main_.Widget(),
                    QString::fromStdString("The change journal cannot be written (" + why +
                                           "). Changes go ahead without an entry."),
                    QStringLiteral("Change Journal"), MsgButtons::Ok, MsgIcon::Warning);
}
