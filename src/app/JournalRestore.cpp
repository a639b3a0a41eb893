/*
 * Restores a journal entry's as-found settings to the instrument the window talks to. It checks
 * model and variant, then reads the instrument under an exchange guard. It compares identities and
 * loads the entry's snapshot over the read record. It lists the changed fields and, on yes,
 * writes, reads back and journals the result. Every box is shown with no exchange open, and each
 * refusal says why and that nothing was sent.
 */
#include "app/JournalRestore.h"

#include <QString>
#include <string>
#include <vector>

#include "app/CVantrelDlg.h"
#include "dialogs/SendJournal.h"
#include "models/RecordJournal.h"
#include "models/SettingsRecordAccess.h"
#include "serial/CSerialPort.h"
#include "ui/Services.h"

namespace {

// Caption of every box this restore shows.
const QString kCaption = QStringLiteral("Restore As Found");

void Say(QWidget* parent, const std::string& text, MsgIcon icon = MsgIcon::Warning) {
    Messages().Show(parent, QString::fromStdString(text), kCaption, MsgButtons::Ok, icon);
}

// What another instrument keeps of its own when restored from the entry:
// the settings that name an instrument are left out of what is sent.
std::string KeptOfItsOwn(const JournalEntry& entry) {
    // With both fields in the as-found values this yields " It keeps its own serial number and N2
    // address."; with neither it yields an empty string, so nothing is added to the question.
    std::string kept;
    for (const auto& [field, value] : entry.intent.asFound) {
        if (field == "SerialNumber") kept += kept.empty() ? "serial number" : " and serial number";
        if (field == "N2Address") kept += kept.empty() ? "N2 address" : " and N2 address";
    }
    return kept.empty() ? kept : " It keeps its own " + kept + ".";
}

// The second question, before the settings are even compared: what tells
// the instrument connected apart from the entry's, with No the default.
bool ConfirmAnotherInstrument(QWidget* parent, const JournalEntry& entry,
                              const std::vector<std::string>& differences) {
    std::string listed;
    // Each difference goes on its own indented line under the opening sentence.
    for (const std::string& d : differences) listed += "\n  " + d;
    const QString question = QString::fromStdString(
        "The instrument connected is not the one this entry was made on:" + listed +
        "\n\nRestore the settings this entry found onto it all the same?" + KeptOfItsOwn(entry));
    // Only an explicit Yes goes on; closing the box or the default No cancels.
    return Messages().Show(parent, question, kCaption, MsgButtons::YesNoDefaultNo,
                           MsgIcon::Warning) == IDYES;
}

}  // namespace

RestoreEnd RestoreAsFound(CVantrelDlg& window, const JournalEntry& entry, QWidget* parent) {
    if (const auto refusal = RestoreRefusal(entry)) {
        // The refusal text gets a closing period here.
        Say(parent, *refusal + ".");
        return RestoreEnd::Refused;
    }
    // The record path is the window's model and variant: an entry of
    // another is restored once the window talks to that one.
    const RecordIdentity talking = window.Identity();
    const RecordIdentity entryOf{entry.intent.model, entry.intent.variant};
    const auto model = window.CurrentModel();
    // No current model is refused like a mismatch; the message says "no instrument" when the
    // window's identity has an empty model.
    if (!model || talking.model != entryOf.model || talking.variant != entryOf.variant) {
        Say(parent,
            "The entry is of the " + entryOf.Describe() + "; the window talks to the " +
                (talking.model.empty() ? std::string("no instrument") : talking.Describe()) +
                ". Choose it in the Device menu first. Nothing was sent.");
        return RestoreEnd::Refused;
    }
    const ModelBinding& binding = BindingOf(*model);
    const ModelVariant& variant = window.CurrentVariant();
    const DriverContext context = window.MakeDriverContext();
    // The settings check comes first in the message, so a model without settings is named as such
    // even when the line is also busy.
    if (!binding.settings || !context.port || context.port->InExchange()) {
        Say(parent, binding.settings ? "The line to the instrument is busy. Nothing was sent."
                                     : "The " + talking.Describe() + " has no settings.");
        return RestoreEnd::Refused;
    }

    // Which instrument is this, and what does it hold? Read before anything
    // is asked or sent; no box is shown with the exchange open.
    auto record = binding.settings(variant);
    int read = 0;
    {
        // The guard's scope ends the exchange before any box can appear.
        CSerialPort::ExchangeGuard guard(*context.port, "Restore");
        read = ReadSettings(*record, context);
    }
    // Any nonzero result from the read counts as no answer; nothing has been written yet.
    if (read != 0) {
        Say(parent, "The instrument did not answer the read. Nothing was sent.");
        return RestoreEnd::Refused;
    }
    JournalIntent now;
    TakeJournalIdentity(now, record->Json());
    // When the record read carries no N2 address but the variant has one, the window's target
    // address stands in, so the identity comparison still covers it.
    if (now.n2Address.empty() && variant.can.n2Address && context.n2Address)
        now.n2Address = std::to_string(*context.n2Address);
    // Another instrument of the same model takes the entry's settings only
    // on purpose, and keeps its own serial number where that is a setting
    // (as the command line's restore --force does).
    const auto others = IdentityDifferences(entry.intent, now);
    if (!others.empty() && !ConfirmAnotherInstrument(parent, entry, others))
        return RestoreEnd::Cancelled;

    // Taken before the snapshot is loaded over the record, so it holds what the instrument has
    // now, and SettingDifferences compares it with the entry's values.
    const std::vector<FieldValue> held = FieldValues(*record);
    // The second argument tells whether the connected instrument is the entry's own, which decides
    // the file built from the entry.
    const SnapshotLoad load = LoadSnapshot(RestoreSettingsFile(entry, others.empty()),
                                           IdentityOf(*model, variant), *record);
    if (!load.loaded) {
        Say(parent, load.error);
        return RestoreEnd::Refused;
    }
    const auto differences = SettingDifferences(held, *record);
    if (differences.empty()) {
        Say(parent, "The instrument already holds the settings this entry found. Nothing was sent.",
            MsgIcon::Information);
        return RestoreEnd::Unchanged;
    }
    // The record's own check runs only once there is something to send.
    if (const auto problem = record->Check()) {
        Say(parent,
            "The settings this entry found cannot be sent: " + *problem + ". Nothing was sent.");
        return RestoreEnd::Refused;
    }
    std::string listed;
    // Each changed field becomes a line such as "\n  field: before -> after".
    for (const SettingDifference& d : differences)
        listed += "\n  " + d.field + ": " + d.before + " -> " + d.after;
    const QString question = QString::fromStdString("Send the settings as entry " + entry.id +
                                                    " (" + entry.local + ") found them?" + listed);
    if (Messages().Show(parent, question, kCaption, MsgButtons::YesNo, MsgIcon::Question) != IDYES)
        return RestoreEnd::Cancelled;

    bool readBack = false;
    WriteResult written;
    JournalValues sent;
    {
        // One guard covers the write, the read-back and the journal. The journal is begun before
        // the write, so a failed write is still recorded.
        CSerialPort::ExchangeGuard guard(*context.port, "Restore");
        WindowJournal journal(window);
        JournalIntent intent;
        intent.operation = "restore";
        intent.restoredFrom = entry.id;
        const std::string found = record->FoundJson();
        TakeJournalIdentity(intent, found);
        // The as-found values come from what the instrument held when it was read; the sent values
        // are kept to judge the read-back.
        intent.asFound = SettingsJournalValues(*record, found);
        intent.sent = sent = SettingsJournalValues(*record);
        journal.Begin(std::move(intent));
        written = record->Write(context, NoProgress());
        // A write stopped before it began skips the read-back, so readBack stays false.
        if (written.stoppedBeforeWrite) {
            journal.Finish("stopped before the write");
        } else {
            readBack = ReadSettings(*record, context) == 0;
            const JournalValues left = readBack ? SettingsJournalValues(*record) : JournalValues{};
            // A refused write is reported before the read-back state; a write taken and read back
            // is judged by comparing sent with what was left.
            journal.Finish(written.result != 0 ? "failed: the instrument refused the write"
                           : readBack          ? ReadBackResult(sent, left)
                                               : "written, but the read-back failed",
                           left);
        }
    }
    // A stop before the write is checked first, since it also leaves readBack false.
    if (written.result != 0 || !readBack) {
        Say(parent, written.stoppedBeforeWrite ? "The instrument did not answer. Nothing was sent."
                    : written.result != 0      ? "The instrument refused the write."
                                               : "Written, but the read-back failed.");
    } else if (const std::string result = ReadBackResult(sent, SettingsJournalValues(*record));
               result != "done") {
        // Only the text after the result's first colon and the character that follows is shown.
        Say(parent, "Written and read back, but " + result.substr(result.find(':') + 2) + ".");
    } else {
        Say(parent, "The settings are restored and read back.", MsgIcon::Information);
    }
    // Every path that reached the write returns Sent; the box and the new journal entry tell how
    // it went.
    return RestoreEnd::Sent;
}
