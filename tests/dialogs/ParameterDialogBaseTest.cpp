// What the parameter base gives every dialog beyond the workflow: the read
// (tried as often as the settings record says) and its policy (failure box,
// showing a partial record), and the Send hooks (a last question that can
// stop it, bookkeeping around the record's write).
#include <gtest/gtest.h>

#include <QPushButton>

#include "DialogBench.h"
#include "devices/ReplyHelpers.h"
#include "dialogs/CConfigAlderDlg.h"
#include "sim/models/AlderSimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::AlderSimulator>;

class HookedAlderDlg : public CConfigAlderDlg {
public:
    HookedAlderDlg(MainWindowLink& main, ParameterDialogPolicy policy)
        : CConfigAlderDlg(main, "Idle", "Online") {
        SetPolicy(std::move(policy));
    }

    bool confirm = true;
    int questions = 0;
    std::string beforeWrite;  // sent on the write's exchange, just before it

protected:
    bool ConfirmSend() override {
        ++questions;
        return confirm;
    }
    WriteResult WriteRecord(const DriverContext& context) override {
        if (!beforeWrite.empty()) SendPaced(*context.port, beforeWrite);
        return CTypedParameterDialog::WriteRecord(context);
    }
};

struct ParameterDialogBaseTest : ::testing::Test {
    Bench bench;
    std::unique_ptr<HookedAlderDlg> dialog;

    void OpenDialog(ParameterDialogPolicy policy = {}) {
        dialog = std::make_unique<HookedAlderDlg>(bench.main, std::move(policy));
        Bench::Open(*dialog);
    }
    void Send() {
        bench.messages.boxes.clear();
        bench.sent.clear();
        dialog->ControlAs<QPushButton>(1033)->click();
    }
};

TEST_F(ParameterDialogBaseTest, ReadAttemptsFollowTheRecordAndTheFailureBoxThePolicy) {
    // The Alder's record is read twice before the dialog gives up.
    struct Case {
        int attempts;
        const char* sent;
    } cases[] = {{2, "v\rv\r"}};
    bench.instrument->faults.silent = true;
    for (const auto& c : cases) {
        bench.sent.clear();
        bench.messages.boxes.clear();
        ParameterDialogPolicy policy;
        policy.readFailureText = QStringLiteral("No answer");
        policy.readFailureCaption = QStringLiteral("Battery Error");
        OpenDialog(policy);
        EXPECT_EQ(bench.sent, c.sent) << c.attempts;
        ASSERT_EQ(bench.messages.boxes.size(), 1u) << c.attempts;
        EXPECT_EQ(bench.messages.boxes[0].text, "No answer");
        EXPECT_EQ(bench.messages.boxes[0].caption, "Battery Error");
    }
}

TEST_F(ParameterDialogBaseTest, DefaultPolicyIsTheCommErrorBox) {
    const ParameterDialogPolicy policy;
    EXPECT_EQ(policy.readFailureText, kCommError);
    EXPECT_EQ(policy.readFailureCaption, "Comm Error");
    EXPECT_FALSE(policy.showRecordAfterFailedRead);
}

TEST_F(ParameterDialogBaseTest, PartOfAFailedReadIsShownOnlyWhenThePolicySaysSo) {
    // The units line is the last the driver looks for: K is stored before the
    // read fails on the missing key.
    bench.instrument->kFactor = 4.0f;
    bench.instrument->faults.dropKey = "u=";
    for (bool show : {false, true}) {
        ParameterDialogPolicy policy;
        policy.showRecordAfterFailedRead = show;
        OpenDialog(policy);
        EXPECT_EQ(bench.Texts(), std::vector<QString>{kCommError}) << show;
        EXPECT_EQ(dialog->Text(1035), show ? "4.000000" : "1.000000") << show;
        bench.messages.boxes.clear();
    }
}

TEST_F(ParameterDialogBaseTest, SendStoppedByItsLastQuestionSendsNothing) {
    OpenDialog();
    dialog->confirm = false;
    Send();
    EXPECT_EQ(dialog->questions, 1);
    EXPECT_EQ(bench.sent, "");
    EXPECT_TRUE(bench.messages.boxes.empty());
    EXPECT_TRUE(dialog->IsEnabled(1033));
    EXPECT_TRUE(dialog->IsEnabled(1));
}

TEST_F(ParameterDialogBaseTest, QuestionIsNotAskedWhenAnEntryIsRefused) {
    OpenDialog();
    dialog->SetText(1035, "");
    Send();
    EXPECT_EQ(dialog->questions, 0);
    EXPECT_EQ(bench.sent, "");
}

TEST_F(ParameterDialogBaseTest, StepsBeforeTheWriteGoOutFirstOnTheSameExchange) {
    OpenDialog();
    dialog->beforeWrite = "c\r";
    bool guarded = true;
    bench.onSend = [&] { guarded = guarded && bench.port.InExchange(); };
    Send();
    EXPECT_EQ(dialog->questions, 1);
    EXPECT_EQ(bench.sent.substr(0, 4), "c\ro=");
    EXPECT_TRUE(guarded);
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kLoadComplete});
}

}  // namespace
