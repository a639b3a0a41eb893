// What is read is what is written back, in the window: every parameter
// dialog, opened on an instrument and sent with nothing touched, leaves the
// instrument holding what it held.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "tests/dialogs/DialogBench.h"
#include "tests/dialogs/DialogOfVariant.h"
#include "tests/dialogs/RoundTripRig.h"
#include "ui/Services.h"

namespace {

using namespace roundtrip;

// For each row, the test reads the instrument, opens its dialog, waits for set-up, presses Send
// untouched, reads again and reports the fields that drifted.
TEST(DialogRoundTrip, AnUnchangedSendWritesBackWhatWasRead) {
    RecordingMessageService messages;
    // Message boxes go to messages.boxes. A failed ASSERT inside the lambda returns only from the
    // lambda, so the reset at the end still runs.
    SetMessageService(&messages);
    ForEveryRow([&](Row& row, std::size_t, std::string_view name, const FieldValue& value) {
        auto held = row.Read();
        ASSERT_TRUE(held) << Where(row, name, value);
        FakeMainWindow main(row.rig->port);
        auto dialog = DialogOf(main, row.binding, row.variant);
        ASSERT_TRUE(dialog) << row.Name() << " has no dialog in the test's table";
        dialog->show();
        // Pumps events up to 1000 times until the dialog's initial read finishes; the next assert
        // fails a dialog that never gets there.
        for (int i = 0; i < 1000 && !dialog->IsSetUp(); ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->IsSetUp()) << Where(row, name, value);
        // Cleared just before Send, so boxes and sent hold only what Send caused.
        messages.boxes.clear();
        row.rig->sent.clear();
        dialog->ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        const std::string sent = row.rig->sent;
        dialog.reset();
        auto after = row.Read();
        ASSERT_TRUE(after) << Where(row, name, value);
        std::vector<std::string> problems = Drift(*held, *after);
        // Drops drift in fields kDialogOwned lists for this model, matched as problems starting
        // with "field:". An entry with an empty variant applies to every variant.
        for (const auto& owned : kDialogOwned)
            if (owned.model == InfoOf(row.binding.model).name &&
                (owned.variant.empty() || owned.variant == row.variant.cliName))
                std::erase_if(problems, [&](const std::string& p) {
                    return p.starts_with(std::string(owned.field) + ":");
                });
        // The dialog's boxes are added only to explain a drift, never on their own.
        if (!problems.empty())
            for (const auto& box : messages.boxes)
                problems.push_back("the dialog said: " + box.text.toStdString());
        Report("dialog", row, name, value, problems, sent);
    });
    SetMessageService(nullptr);
}

}  // namespace
