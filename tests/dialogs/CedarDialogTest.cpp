// The Cedar's parameter dialog against its simulator: the alarm boxes and
// the fields they free or grey, the order of the alarm points (reset to the
// factory values, nothing sent), the units choice, and an unchanged Send that
// writes back what the instrument holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "DialogBench.h"
#include "dialogs/CConfigCedarDlg.h"
#include "sim/models/CedarSimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::CedarSimulator>;
using Dlg = CConfigCedarDlg;

// As in the Birch fixture, opening must show no message box.
struct CedarDialogTest : DialogTestBase<CConfigCedarDlg, vantrel::sim::CedarSimulator> {
    void OpenDialog() {
        DialogTestBase::OpenDialog();
        ASSERT_TRUE(bench.messages.boxes.empty());
    }
};

// A high alarm needs set ≥ release and a low alarm set ≤ release, with equal values passing
// (100/100 and 7/7 are sent). A refused pair returns to the factory values while the other keeps
// what was typed: high 100/110 comes back as 120/110, and in the third case high 100/90 stays
// while low returns to 5/10.
TEST_F(CedarDialogTest, AlarmPointsOutOfOrderAreResetAndNothingIsSent) {
    struct Case {
        const char* highSet;
        const char* highRelease;
        const char* lowSet;
        const char* lowRelease;
        const char* message;  // null: sent
        const char* shown[4];
    };
    const Case cases[] = {
        {"100", "110", "5", "10", "For High Alarms", {"120", "110", "5", "10"}},
        {"100", "100", "7", "7", nullptr, {"100", "100", "7", "7"}},
        {"100", "90", "20", "10", "For Low Alarms", {"100", "90", "5", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highSet + std::string("/") + c.highRelease + " " + c.lowSet + "/" +
                     c.lowRelease);
        OpenDialog();
        dialog->SetText(Dlg::kHigh.setPoint, c.highSet);
        dialog->SetText(Dlg::kHigh.releasePoint, c.highRelease);
        dialog->SetText(Dlg::kLow.setPoint, c.lowSet);
        dialog->SetText(Dlg::kLow.releasePoint, c.lowRelease);
        Click(Dlg::kSendId);
        if (c.message) {
            ASSERT_EQ(bench.messages.boxes.size(), 1u);
            EXPECT_TRUE(bench.messages.boxes[0].text.startsWith(c.message));
            EXPECT_TRUE(bench.messages.boxes[0].text.endsWith("No Settings Have Been Sent"));
            EXPECT_EQ(bench.messages.boxes[0].caption, "Invalid Entry");
            EXPECT_EQ(bench.sent, "");
        } else {
            // Numbers go out eight characters wide, so 100 is written as 100.0000.
            EXPECT_NE(bench.sent.find("e=100.0000\rg=100.0000\r"), std::string::npos);
        }
        const int ids[] = {Dlg::kHigh.setPoint, Dlg::kHigh.releasePoint, Dlg::kLow.setPoint,
                           Dlg::kLow.releasePoint};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog->Text(ids[i]), c.shown[i]) << ids[i];
        // Cleared because the next case reopens the dialog through OpenDialog, which requires no
        // boxes.
        bench.messages.boxes.clear();
    }
}

// Latched gives mode 2 and greys the release point and delay. Unchecking enable clears latched,
// sets mode 0 and greys all four fields of that alarm only. The write then carries p=0000 for the
// high mode and q=0001 for the untouched low alarm.
TEST_F(CedarDialogTest, AlarmBoxesSetTheModeAndFreeOrGreyTheFields) {
    OpenDialog();
    const auto enabled = [this](const Dlg::AlarmIds& ids) {
        return std::vector<bool>{
            dialog->IsEnabled(ids.setPoint), dialog->IsEnabled(ids.releasePoint),
            dialog->IsEnabled(ids.setDelay), dialog->IsEnabled(ids.releaseDelay)};
    };
    ASSERT_TRUE(dialog->IsChecked(Dlg::kHigh.enable));
    Click(Dlg::kHigh.latched);
    EXPECT_EQ(dialog->Record().HighAlarmMode, 2);
    EXPECT_EQ(enabled(Dlg::kHigh), (std::vector<bool>{true, false, true, false}));
    Click(Dlg::kHigh.enable);
    EXPECT_FALSE(dialog->IsChecked(Dlg::kHigh.latched));
    EXPECT_EQ(dialog->Record().HighAlarmMode, 0);
    EXPECT_EQ(enabled(Dlg::kHigh), (std::vector<bool>(4, false)));
    EXPECT_EQ(enabled(Dlg::kLow), (std::vector<bool>(4, true))) << "the other alarm stays";
    Click(Dlg::kSendId);
    EXPECT_NE(Written().find("p=0000\rq=0001\r"), std::string::npos);
}

// A read mode of 3 shows as enabled and latched with the release fields grey. An unchanged Send
// then writes p=0002, so mode 3 is not kept.
TEST_F(CedarDialogTest, ModeThreeShowsLatchedAndGoesBackAsTwo) {
    bench.instrument->high.mode = 3;
    OpenDialog();
    EXPECT_TRUE(dialog->IsChecked(Dlg::kHigh.enable));
    EXPECT_TRUE(dialog->IsChecked(Dlg::kHigh.latched));
    EXPECT_FALSE(dialog->IsEnabled(Dlg::kHigh.releasePoint));
    EXPECT_FALSE(dialog->IsEnabled(Dlg::kHigh.releaseDelay));
    Click(Dlg::kSendId);
    EXPECT_NE(Written().find("p=0002\r"), std::string::npos) << Written();
}

// Starting from units code 7, row 3 sets both unit labels to l/min. Send writes u=0000 with the
// factor 3.785412, and row 3 is still selected after the write.
TEST_F(CedarDialogTest, ChoosingLitresPerMinuteSendsItsFactorAndUnitsCodeZero) {
    bench.instrument->unitsCode = 7;
    OpenDialog();
    Choose(Dlg::kUnitsId, 3);
    EXPECT_EQ(dialog->Text(1077), "l/min");
    EXPECT_EQ(dialog->Text(1080), "l/min");
    Click(Dlg::kSendId);
    EXPECT_NE(Written().find("u=0000\r"), std::string::npos);
    EXPECT_NE(Written().find("m=3.785412\r"), std::string::npos);
    EXPECT_EQ(dialog->SelectedRow(Dlg::kUnitsId), 3) << "read back";
}

// Values read and sent unchanged go out as read: set points in eight characters (2.5 becomes
// 2.500000) and delays in four digits (300 becomes 0300). The simulator's high set point stays
// exactly 2.5f, while the field shows the short form 2.5.
TEST_F(CedarDialogTest, AnUnchangedSendWritesWhatTheInstrumentHolds) {
    bench.instrument->high.setPoint = 2.5f;
    bench.instrument->high.releasePoint = 1.25f;
    bench.instrument->low.setPoint = 0.5f;
    bench.instrument->low.releasePoint = 0.75f;
    bench.instrument->high.setDelay = 300;
    OpenDialog();
    EXPECT_EQ(dialog->Text(Dlg::kHigh.setPoint), "2.5");
    Click(Dlg::kSendId);
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kLoadComplete});
    const std::string expected =
        "e=2.500000\rg=1.250000\rj=0.500000\rd=0.750000\r$=0300\r#=0005\r%=0003\r&=0005\r"
        "p=0001\rq=0001\r";
    EXPECT_NE(Written().find(expected), std::string::npos) << Written();
    EXPECT_EQ(bench.instrument->high.setPoint, 2.5f);
}

TEST_F(CedarDialogTest, AFactorNoUnitHasIsShownAsItIsAndKept) {
    // Before, the nearest row was selected and sent: -1 and 0 went back as
    // m3/sec's factor.
    const std::pair<float, const char*> cases[] = {
        {-1.0f, "factor -1 (not in the list)"},
        {0.0f, "factor 0 (not in the list)"},
        {0.5f, "factor 0.5 (not in the list)"},
    };
    // A factor that no row carries selects no row, shows a held text naming the factor and empties
    // every unit label. An unchanged Send then leaves the simulator's factor as it was.
    for (const auto& [factor, held] : cases) {
        SCOPED_TRACE(factor);
        bench.instrument->rateFactor = factor;
        OpenDialog();
        EXPECT_EQ(dialog->SelectedRow(Dlg::kUnitsId), -1);
        EXPECT_EQ(dialog->HeldText(Dlg::kUnitsId), held);
        for (const int id : Dlg::kUnitLabelIds) EXPECT_EQ(dialog->Text(id), "") << id;
        Click(Dlg::kSendId);
        EXPECT_EQ(bench.instrument->rateFactor, factor);
        bench.messages.boxes.clear();
    }
}

}  // namespace
