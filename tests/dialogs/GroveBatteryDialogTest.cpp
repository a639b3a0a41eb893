// The Grove Battery's parameter dialog against its simulator: one read
// attempt, the minimum and the range of the pulse volume, the total-units
// prompt, the pulse width rows and the unit label.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "DialogBench.h"
#include "dialogs/CConfigGroveBatteryDlg.h"
#include "sim/models/GroveBatterySimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::GroveBatterySimulator>;
using D = CConfigGroveBatteryDlg;

// One bench per test, and a dialog that OpenDialog can rebuild several times within a single test.
struct GroveBatteryDialogTest : ::testing::Test {
    Bench bench;
    std::unique_ptr<D> dialog;

    // Builds and opens the dialog, which reads the instrument, then clears sent so each test sees
    // only its own traffic.
    void OpenDialog() {
        dialog = std::make_unique<D>(bench.main, "Idle", "Online");
        Bench::Open(*dialog);
        bench.sent.clear();
    }
    void Click(int id) { dialog->ControlAs<QAbstractButton>(id)->click(); }
    // setCurrentIndex alone does not emit activated, the signal a user's choice raises, so it is
    // emitted by hand to reach the dialog's handlers.
    void Choose(int listId, int row) {
        auto* list = dialog->ControlAs<QComboBox>(listId);
        list->setCurrentIndex(row);
        emit list->activated(row);
    }
    void Send() { Click(CParameterDialogBase::kSendId); }
};

TEST_F(GroveBatteryDialogTest, PulseVolumeBelowKTimes32OrOutOfRangeIsRefused) {
    struct Case {
        const char* volume;
        const char* message;  // null: sent
    };
    const Case cases[] = {
        {"79", "Scaled Pulse Output Gallons/Pulse Must Be Greater Than 80"},
        {"80", nullptr},
        {"-5", "Scaled Pulse Output Gallons/Pulse Must Be A Whole Number From 0 To 99999999"},
        {"0", "Scaled Pulse Output Gallons/Pulse Must Be Greater Than 80"},
    };
    // With a K factor of 2.5 the minimum is 2.5 × 32 = 80: 79 and 0 get the minimum message, 80 is
    // sent, and -5 gets the range message.
    bench.instrument->kFactor = 2.5;
    // Each case reopens the dialog and clears the boxes at its end, so no box or typed text
    // carries over to the next case.
    for (const Case& c : cases) {
        OpenDialog();
        ASSERT_TRUE(bench.messages.boxes.empty());
        dialog->SetText(D::kPulseVolumeId, c.volume);
        Send();
        ASSERT_FALSE(bench.messages.boxes.empty()) << c.volume;
        // A refused case expects an Invalid Setting box, no traffic and Idle; the accepted case
        // ends with Load Complete and the instrument holding 80.
        if (c.message) {
            EXPECT_EQ(bench.messages.boxes[0].text, c.message) << c.volume;
            EXPECT_EQ(bench.messages.boxes[0].caption, "Invalid Setting");
            EXPECT_EQ(bench.sent, "") << c.volume;
            EXPECT_EQ(dialog->StatusText(0), "Idle");
        } else {
            EXPECT_EQ(bench.messages.boxes.back().caption, "Load Complete");
            EXPECT_NE(bench.sent.find("$x=80.00000\r\n"), std::string::npos) << bench.sent;
            EXPECT_DOUBLE_EQ(bench.instrument->pulseVolume, 80.0);
        }
        bench.messages.boxes.clear();
    }
}

TEST_F(GroveBatteryDialogTest, TotalUnitsPromptOkClearsFirstCancelSendsNothing) {
    OpenDialog();
    // Row 3 is liters; Cancel must send nothing and put back row 0 with the gallons label.
    Choose(D::kTotalUnitsId, 3);  // liters
    bench.messages.answers.push_back(IDCANCEL);
    Send();
    EXPECT_EQ(bench.sent, "");
    EXPECT_EQ(dialog->SelectedRow(D::kTotalUnitsId), 0);
    EXPECT_EQ(dialog->Text(D::kPulseUnitId), "gallons");
    EXPECT_EQ(bench.messages.boxes.at(0).caption, "Flow Total Units Changed");

    Choose(D::kTotalUnitsId, 3);
    bench.messages.answers.push_back(IDOK);
    Send();
    // rfind at position 0 checks a prefix: on OK the r command and the d and g commands lead the
    // traffic.
    EXPECT_EQ(bench.sent.rfind("$r\r\n$d=0\r\n$g=3\r\n", 0), 0u) << bench.sent;
    EXPECT_EQ(bench.instrument->totalUnitRow, 3);
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes.back().caption, "Load Complete");
}

TEST_F(GroveBatteryDialogTest, PulseWidthRowsAndTheUnitLabel) {
    bench.instrument->pulseWidthCode = 2;
    OpenDialog();
    EXPECT_EQ(dialog->SelectedRow(D::kPulseWidthId), 2);
    // Row 10 shows the "m3 x100" label; row 0 is chosen again before width row 1 is sent.
    Choose(D::kTotalUnitsId, 10);
    EXPECT_EQ(dialog->Text(D::kPulseUnitId), "m3 x100");
    Choose(D::kTotalUnitsId, 0);
    Choose(D::kPulseWidthId, 1);
    Send();
    EXPECT_NE(bench.sent.find("$w=1\r\n"), std::string::npos) << bench.sent;
    EXPECT_EQ(bench.instrument->pulseWidthCode, 1);
}

TEST_F(GroveBatteryDialogTest, SendShowsSendingParametersFromItsFirstStep) {
    bench.instrument->kFactor = 2.5;
    OpenDialog();
    // 79 is below the minimum of 80, so the one box is the refusal, and the status must already
    // read Sending Parameters when that box shows.
    dialog->SetText(D::kPulseVolumeId, "79");
    QString atTheMessage;
    bench.messages.onShow = [&](const auto&) { atTheMessage = dialog->StatusText(0); };
    Send();
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].caption, "Invalid Setting");
    EXPECT_EQ(atTheMessage, "Sending Parameters");
    EXPECT_EQ(dialog->StatusText(0), "Idle");
}

TEST_F(GroveBatteryDialogTest, ValuesNoRowHasAreShownAndKept) {
    // Width 7, rate row 9 and display mode 5 have no row; the total units list does have its row,
    // so it shows no held text.
    bench.instrument->pulseWidthCode = 7;
    bench.instrument->rateUnitRow = 9;
    bench.instrument->displayMode = 5;
    OpenDialog();
    EXPECT_EQ(dialog->HeldText(D::kPulseWidthId), "7 (not in the list)");
    EXPECT_EQ(dialog->HeldText(D::kRateUnitsId), "row 9 (not in the list)");
    EXPECT_EQ(dialog->HeldText(D::kDisplayModeId), "5 (not in the list)");
    EXPECT_EQ(dialog->HeldText(D::kTotalUnitsId), "");
    Send();
    EXPECT_EQ(bench.messages.boxes.back().caption, "Load Complete");
    // The width has no code the command could carry: it is not written.
    EXPECT_EQ(bench.sent.find("$w="), std::string::npos) << bench.sent;
    // The unlisted rate row still goes out as $m=9, while width 7 and display mode 5 stay as the
    // instrument holds them.
    EXPECT_NE(bench.sent.find("$m=9\r\n"), std::string::npos) << bench.sent;
    EXPECT_EQ(bench.instrument->pulseWidthCode, 7);
    EXPECT_EQ(bench.instrument->displayMode, 5);
}

TEST_F(GroveBatteryDialogTest, RefreshMakesOneAttempt) {
    // The silent instrument answers nothing, so the read that Refresh starts fails.
    bench.instrument->faults.silent = true;
    OpenDialog();
    bench.sent.clear();
    bench.messages.boxes.clear();
    Click(CParameterDialogBase::kRefreshId);
    // A single $v request with no retry, followed by one comm error box.
    EXPECT_EQ(bench.sent, "$v\r\n");
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text, kCommError);
    // The factory values stay.
    EXPECT_EQ(dialog->Text(D::kPulseVolumeId), "50");
}

}  // namespace
