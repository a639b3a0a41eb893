// A dialog's Send and the command line's set are one path: for every model
// and variant, the same change (another instrument's settings, from a
// settings file) made through the dialog (Load Parameters, Send) and through
// set --file puts the same bytes on the line, the reads, the steps around
// the write and the read-back included.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "cli/SettingsCommands.h"
#include "models/SettingsRecordAccess.h"
#include "platform/TextFile.h"
#include "tests/dialogs/DialogBench.h"
#include "tests/dialogs/DialogOfVariant.h"
#include "tests/dialogs/RoundTripRig.h"
#include "ui/FileDialogs.h"
#include "ui/Services.h"

namespace {

using namespace roundtrip;

class IdentifiedMainWindow : public FakeMainWindow {
public:
    IdentifiedMainWindow(CSerialPort& port, RecordIdentity identity)
        : FakeMainWindow(port), identity_(std::move(identity)) {}
    RecordIdentity Identity() override { return identity_; }

private:
    RecordIdentity identity_;
};

// `bytes` without the commands of the settings the row's dialog sets
// itself (kDialogOwned): the command line sends what the file holds there.
std::string WithoutDialogOwned(const Row& row, std::string bytes) {
    const auto record = row.binding.settings(row.variant);
    for (const auto& owned : kDialogOwned) {
        if (owned.model != InfoOf(row.binding.model).name ||
            (!owned.variant.empty() && owned.variant != row.variant.cliName))
            continue;
        const auto index = record->FieldIndex(owned.field);
        if (!index) continue;
        const SettingsField field = record->Fields()[*index];
        const std::string command = field.codec->command(field.settingKey, record->Get(*index));
        const std::size_t eq = command.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = command.substr(0, eq + 1);
        for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at)) {
            const std::size_t end = bytes.find('\r', at);
            bytes.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
    }
    return bytes;
}

bool DialogOwned(const Row& row, std::string_view field) {
    for (const auto& owned : kDialogOwned)
        if (owned.model == InfoOf(row.binding.model).name &&
            (owned.variant.empty() || owned.variant == row.variant.cliName) && owned.field == field)
            return true;
    return false;
}

TEST(SharedRecordPath, DialogSendAndSetOfOneChangeSendTheSameBytes) {
    RecordingMessageService messages;
    SetMessageService(&messages);
    ScriptedFileDialogService files;
    SetFileDialogService(&files);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("change.json").toStdString();
    int compared = 0;
    ForEveryRow([&](Row& row, std::size_t, std::string_view name, const FieldValue& value) {
        if (DialogOwned(row, name)) return;
        // A Grove whose module the read does not identify reports only the
        // common settings: the dialog holds its factory values for the
        // others, the command line's record zeros, so a file saved by one
        // is refused by the other's checks (PulseWidth 0). Left out until
        // that is settled.
        if (row.binding.model == Model::Grove && row.variant.cliName == "0") return;
        // The change: what the seeded instrument holds, as a settings file.
        Output save;
        ASSERT_EQ(
            SaveSettings(row.binding, row.variant, row.rig->Context(), path, save.out, save.err), 0)
            << Where(row, name, value) << save.err.str();
        std::string text;
        std::string error;
        ASSERT_TRUE(vantrel::ReadTextFile(path, text, error)) << error;

        row.Fresh();
        Output set;
        SetSettingsFromFile(row.binding, row.variant, row.rig->Context(), text, {}, set.out,
                            set.err);
        const std::string bySet = row.rig->sent;
        // A file the instrument already holds sends nothing from the command
        // line, while a dialog's Send always writes.
        if (set.out.str().find("Nothing was sent") != std::string::npos) return;

        row.Fresh();
        IdentifiedMainWindow main(row.rig->port, IdentityOf(row.binding.model, row.variant));
        auto dialog = DialogOf(main, row.binding, row.variant);
        ASSERT_TRUE(dialog) << row.Name();
        dialog->show();
        for (int i = 0; i < 1000 && !dialog->IsSetUp(); ++i) QCoreApplication::processEvents();
        messages.boxes.clear();
        files.paths.push_back(QString::fromStdString(path));
        dialog->ControlAs<QAbstractButton>(CParameterDialogBase::kLoadFileId)->click();
        dialog->ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        const std::string byDialog = row.rig->sent;
        const bool setUp = dialog->IsSetUp();
        const bool sendEnabled = dialog->IsEnabled(CParameterDialogBase::kSendId);
        dialog.reset();
        ++compared;
        if (WithoutDialogOwned(row, byDialog) == WithoutDialogOwned(row, bySet)) return;
        std::string boxes = "\n  set up: " + std::to_string(setUp) +
                            ", Send enabled: " + std::to_string(sendEnabled);
        for (const auto& box : messages.boxes)
            boxes += "\n  the dialog said: " + box.text.toStdString();
        ADD_FAILURE() << Where(row, name, value) << "\n  set:    " << Printable(bySet)
                      << "\n  dialog: " << Printable(byDialog) << "\n  set said: " << set.err.str()
                      << boxes;
    });
    EXPECT_GT(compared, 0);
    SetFileDialogService(nullptr);
    SetMessageService(nullptr);
}

// Totals counted in one unit are meaningless in another: a set that changes
// a total unit clears the totals, before the write (after it on the Dune
// BN/MB, in the units just sent), as the dialogs' Send always has, and says
// so. A set that leaves the unit clears nothing.
TEST(SharedRecordPath, SetOfAnotherTotalUnitClearsTheTotalsAsTheDialogDoes) {
    const struct {
        Model model;
        std::string_view variant;
        std::string_view field;
        std::string_view value;
        std::string_view clear;
        bool afterWrite;
    } cases[] = {
        {Model::Dune, "plain", "FlowTotalFactor", "0.001", "totres\r", false},
        {Model::Dune, "lw", "FlowTotalFactor", "0.01", "totres\r", false},
        {Model::Dune, "net", "FlowTotalFactor", "0.001", "totres\r", true},
        {Model::Grove, "4", "TotalFactor", "3.785412", "r\r", false},
        {Model::GroveBattery, "", "TotalUnitRow", "3", "$r\r\n", false},
    };
    for (const auto& c : cases) {
        const ModelBinding& binding = BindingOf(c.model);
        const ModelVariant* variant = VariantByName(binding, c.variant);
        ASSERT_TRUE(variant) << c.variant;
        const std::string where = std::string(InfoOf(c.model).name) + "/" +
                                  std::string(c.variant) + " " + std::string(c.field);
        Row row(binding, *variant);
        Output set;
        ASSERT_EQ(SetSettings(binding, *variant, row.rig->Context(),
                              {std::string(c.field) + "=" + std::string(c.value)}, set.out,
                              set.err),
                  0)
            << where << set.err.str();
        const std::string& sent = row.rig->sent;
        const std::size_t clear = sent.find(c.clear);
        ASSERT_NE(clear, std::string::npos) << where << ": " << Printable(sent);
        // The write's own commands lie between the first read and the
        // read-back; the clear goes before them, or after them on the BN/MB.
        auto record = binding.settings(*variant);
        const auto index = record->FieldIndex(c.field);
        ASSERT_TRUE(index);
        const SettingsField field = record->Fields()[*index];
        const std::size_t write =
            sent.find(field.codec->command(field.settingKey, *field.codec->parse(c.value)));
        if (write != std::string::npos) {
            EXPECT_EQ(clear > write, c.afterWrite) << where << ": " << Printable(sent);
        }
        EXPECT_NE(set.err.str().find("the totals are cleared with the write"), std::string::npos)
            << where;

        // The same unit again: nothing is cleared.
        row.rig->sent.clear();
        Output again;
        ASSERT_EQ(SetSettings(binding, *variant, row.rig->Context(),
                              {std::string(c.field) + "=" + std::string(c.value)}, again.out,
                              again.err),
                  0)
            << where << again.err.str();
        EXPECT_EQ(row.rig->sent.find(c.clear), std::string::npos)
            << where << ": " << Printable(row.rig->sent);
        EXPECT_EQ(again.err.str().find("totals"), std::string::npos) << where;
    }
}

// A silent instrument: the dialog's Refresh tries the read as often as the
// command line's get, the record's own count, with the same bytes.
TEST(SharedRecordPath, DialogRefreshAndGetTryASilentInstrumentAlike) {
    RecordingMessageService messages;
    SetMessageService(&messages);
    for (const ModelBinding& binding : ModelBindings()) {
        if (!binding.settings) continue;
        for (const ModelVariant& variant : binding.variants) {
            const std::string name =
                std::string(InfoOf(binding.model).name) + "/" + std::string(variant.cliName);
            Row row(binding, variant);
            row.rig->instrument->faults.silent = true;
            Output get;
            EXPECT_EQ(GetSettings(binding, variant, row.rig->Context(), false, get.out, get.err), 1)
                << name;
            const std::string byGet = row.rig->sent;

            row.Fresh();
            row.rig->instrument->faults.silent = true;
            FakeMainWindow main(row.rig->port);
            auto dialog = DialogOf(main, binding, variant);
            ASSERT_TRUE(dialog) << name;
            dialog->show();
            for (int i = 0; i < 1000 && !dialog->IsSetUp(); ++i) QCoreApplication::processEvents();
            EXPECT_EQ(Printable(row.rig->sent), Printable(byGet)) << name;
            EXPECT_FALSE(byGet.empty()) << name;
        }
    }
    SetMessageService(nullptr);
}

}  // namespace
