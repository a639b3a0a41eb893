// The N2 address dialogs and the network-port set-up dialogs: what they show
// of what the instrument answers, what they send, and that a close asked
// for while they talk waits for the exchange (a scan stops between two
// addresses).
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <functional>
#include <map>

#include "DialogBench.h"
#include "dialogs/CAdvancedN2SettingsDlg.h"
#include "dialogs/CNetworkPortDlg.h"
#include "dialogs/CSetN2AddressDlg.h"
#include "sim/models/DuneSimulator.h"
#include "sim/models/N2BusSimulator.h"

namespace {

using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;
using vantrel::sim::N2BusSimulator;

// setCurrentIndex alone does not emit activated, so the signal is emitted by hand to reach the
// dialog's handler as a user's choice would.
void ChooseRow(CIdDialog& dialog, int listId, int row) {
    auto* list = dialog.ControlAs<QComboBox>(listId);
    list->setCurrentIndex(row);
    emit list->activated(row);
}
void ClickOn(CIdDialog& dialog, int id) {
    dialog.ControlAs<QAbstractButton>(id)->click();
}
std::vector<QString> Rows(const CIdDialog& dialog, int id) {
    std::vector<QString> rows;
    for (int i = 0; i < dialog.RowCount(id); ++i) rows.push_back(dialog.RowText(id, i));
    return rows;
}
// Counts the frames sent by their leading '>'. In the assign frame below, for example, there is
// one.
std::size_t Frames(const std::string& sent) {
    return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), '>'));
}

// An address of 0 is shown as 248 with row 247 selected. The 255 rows start at "1", so row r
// stands for address r+1.
TEST(SetN2AddressDialog, ShowsTheTargetAndGivesTheChosenAddressOnApplyOnly) {
    {
        CSetN2AddressDlg dialog(0);
        EXPECT_EQ(dialog.Text(CSetN2AddressDlg::kCurrentId), "248");
        EXPECT_EQ(dialog.SelectedRow(CSetN2AddressDlg::kNewAddressId), 247);
        EXPECT_EQ(dialog.RowCount(CSetN2AddressDlg::kNewAddressId), 255);
        EXPECT_EQ(dialog.RowText(CSetN2AddressDlg::kNewAddressId, 0), "1");
    }
    // Row 4 is address 5. Apply accepts and gives 5; Cancel rejects and keeps the 17 it was opened
    // with.
    struct Case {
        int button;
        int result;
        int address;
    } cases[] = {
        {CSetN2AddressDlg::kApplyId, QDialog::Accepted, 5},
        {CSetN2AddressDlg::kCancelId, QDialog::Rejected, 17},
    };
    for (const Case& c : cases) {
        CSetN2AddressDlg dialog(17);
        dialog.show();
        ChooseRow(dialog, CSetN2AddressDlg::kNewAddressId, 4);
        ClickOn(dialog, c.button);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.Address(), c.address);
    }
}

struct AdvancedN2Test : ::testing::Test {
    DialogBench<N2BusSimulator> bench;
    std::unique_ptr<CAdvancedN2SettingsDlg> dialog;

    // Each call replaces the dialog, destroying the one from the previous case.
    void Open(std::uint8_t current) {
        dialog = std::make_unique<CAdvancedN2SettingsDlg>(bench.main, current);
        dialog->show();
    }
    // The controls the scan greys while it runs.
    static constexpr int kGreyed[] = {
        CAdvancedN2SettingsDlg::kScanId, CAdvancedN2SettingsDlg::kAssignId,
        CAdvancedN2SettingsDlg::kExitId, CAdvancedN2SettingsDlg::kNewAddressId};
    // AllGreyed and NoneGreyed are not opposites: a mix of greyed and enabled controls makes both
    // false.
    bool AllGreyed() const {
        for (int id : kGreyed)
            if (dialog->IsEnabled(id)) return false;
        return true;
    }
    bool NoneGreyed() const {
        for (int id : kGreyed)
            if (!dialog->IsEnabled(id)) return false;
        return true;
    }
};

// The meter at 3 is added second, yet it is listed first, because the list follows list-box order,
// not the order in which meters were added.
TEST_F(AdvancedN2Test, ScanListsTheMetersInListBoxOrderWithItsControlsGreyed) {
    bench.instrument->AddMeter(248, 9);
    bench.instrument->AddMeter(3, 10);
    Open(0);
    EXPECT_EQ(dialog->Text(CAdvancedN2SettingsDlg::kCurrentId), "248");
    bool greyed = false;
    int progressSeen = -1;
    bench.onSend = [&] {
        // Samples the dialog only at the moment the 100th frame is sent.
        if (Frames(bench.sent) != 100) return;
        greyed = AllGreyed();
        progressSeen = dialog->ProgressPosition(CAdvancedN2SettingsDlg::kProgressId);
    };
    ClickOn(*dialog, CAdvancedN2SettingsDlg::kScanId);
    EXPECT_TRUE(greyed);
    EXPECT_EQ(progressSeen, 98);  // address 98 asked, 99 on its way
    // A full scan sends 256 frames, whichever addresses answer.
    EXPECT_EQ(Frames(bench.sent), 256u);
    EXPECT_EQ(
        Rows(*dialog, CAdvancedN2SettingsDlg::kFoundListId),
        (std::vector<QString>{"Found Device 10 at Address 3", "Found Device 9 at Address 248"}));
    // After the scan, the progress bar is back at 0 and the controls are enabled again.
    EXPECT_EQ(dialog->ProgressPosition(CAdvancedN2SettingsDlg::kProgressId), 0);
    EXPECT_TRUE(NoneGreyed());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(AdvancedN2Test, ACloseDuringTheScanStopsItBetweenAddressesThenCloses) {
    const struct {
        const char* how;
        std::function<void(CAdvancedN2SettingsDlg&)> close;
    } ways[] = {
        {"close event",
         [](CAdvancedN2SettingsDlg& d) { QCoreApplication::postEvent(&d, new QCloseEvent); }},
        {"reject", [](CAdvancedN2SettingsDlg& d) { d.reject(); }},
    };
    // Each way gets a freshly opened dialog and starts with an empty sent buffer so that Frames
    // counts only this scan.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Open(248);
        bench.sent.clear();
        bool visibleAfterAsking = false;
        bench.onSend = [&] {
            // The close is asked for while the fourth frame is going out. The pump delivers it
            // during that exchange, and the dialog must still be visible afterwards.
            if (Frames(bench.sent) != 4) return;
            way.close(*dialog);
            QCoreApplication::processEvents();
            visibleAfterAsking = dialog->isVisible();
        };
        dialog->Scan();
        bench.onSend = nullptr;
        EXPECT_TRUE(visibleAfterAsking);
        // The fourth address's exchange ran to its end; no fifth began.
        EXPECT_EQ(Frames(bench.sent), 4u);
        ASSERT_FALSE(bench.sent.empty());
        // The last byte sent is the carriage return that ends a frame, so the fourth exchange was
        // not cut off partway.
        EXPECT_EQ(bench.sent.back(), '\r');
        EXPECT_FALSE(dialog->isVisible());
        // A close or reject is not counted as Exit, and the scan assigned nothing.
        EXPECT_FALSE(dialog->EndedWithExit());
        EXPECT_FALSE(dialog->AssignedAny());
    }
}

TEST_F(AdvancedN2Test, AssignMovesTheMeterAndTheCurrentAddressExitEnds) {
    auto& meter = bench.instrument->AddMeter(248, 10);
    Open(248);
    ChooseRow(*dialog, CAdvancedN2SettingsDlg::kNewAddressId, 4);
    ClickOn(*dialog, CAdvancedN2SettingsDlg::kAssignId);
    // Exactly one frame is sent for the assign; the dialog sends nothing else around it.
    EXPECT_EQ(bench.sent, ">F8EF0D2000574\r");
    // On success, the meter, the dialog's current address and the label all become 5. Row 4 stays
    // selected, and no message box appears.
    EXPECT_EQ(meter.address, 5);
    EXPECT_EQ(dialog->CurrentAddress(), 5);
    EXPECT_EQ(dialog->Text(CAdvancedN2SettingsDlg::kCurrentId), "5");
    EXPECT_EQ(dialog->SelectedRow(CAdvancedN2SettingsDlg::kNewAddressId), 4);
    EXPECT_TRUE(dialog->AssignedAny());
    EXPECT_TRUE(bench.messages.boxes.empty());
    ClickOn(*dialog, CAdvancedN2SettingsDlg::kExitId);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->EndedWithExit());
}

// The only meter is at 3, so nothing at 248 answers the assign. The address stays 248, and a box
// with an empty caption says so.
TEST_F(AdvancedN2Test, ARefusedAssignKeepsTheAddressAndSaysSo) {
    bench.instrument->AddMeter(3, 10);
    Open(248);
    ChooseRow(*dialog, CAdvancedN2SettingsDlg::kNewAddressId, 4);
    ClickOn(*dialog, CAdvancedN2SettingsDlg::kAssignId);
    EXPECT_EQ(dialog->CurrentAddress(), 248);
    EXPECT_EQ(dialog->Text(CAdvancedN2SettingsDlg::kCurrentId), "248");
    EXPECT_FALSE(dialog->AssignedAny());
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text, "Unable To Set Address");
    EXPECT_EQ(bench.messages.boxes[0].caption, "");
    EXPECT_TRUE(NoneGreyed());
}

// The list opens on the current address, so a plain Assign asks for the
// address the meter already has: a refusal of that must still be told.
TEST_F(AdvancedN2Test, ARefusedAssignOfTheCurrentAddressSaysSo) {
    const struct {
        const char* what;
        bool meterHere;
    } cases[] = {{"nobody answers", false}, {"the meter refuses", true}};
    // Meters are never removed from the bench, so the case with no meter must run before the one
    // that adds a meter at 248.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bench.messages.boxes.clear();
        if (c.meterHere) bench.instrument->AddMeter(248, 10).refuseWriteNumber = 1;
        Open(248);
        // Guards the premise: the list opens on row 247, which is address 248, the same as the
        // current address.
        ASSERT_EQ(dialog->SelectedRow(CAdvancedN2SettingsDlg::kNewAddressId), 247);
        ClickOn(*dialog, CAdvancedN2SettingsDlg::kAssignId);
        EXPECT_EQ(dialog->CurrentAddress(), 248);
        EXPECT_FALSE(dialog->AssignedAny());
        ASSERT_EQ(bench.messages.boxes.size(), 1u);
        EXPECT_EQ(bench.messages.boxes[0].text, "Unable To Set Address");
    }
}

// Answers "A", "B" and "Q" with the test's texts; takes the writes silently.
class ScriptedPort : public vantrel::sim::LineInstrument {
public:
    static constexpr Model kModel = Model::Dune;
    // Keyed by the whole command. Any other command, such as the "A=5" writes, gets an empty
    // reply.
    std::map<std::string, std::string> replies;

protected:
    std::string handleCommand(const std::string& command, vantrel::Duration) override {
        const auto it = replies.find(command);
        return it == replies.end() ? std::string() : it->second;
    }
};

// The bench is built before the dialog, so Open can give the dialog the bench's main window.
template <class Dialog, class Simulator>
struct PortDialogBench {
    DialogBench<Simulator> bench;
    std::unique_ptr<Dialog> dialog;
    void Open() {
        dialog = std::make_unique<Dialog>(bench.main);
        DialogBench<Simulator>::Open(*dialog);
    }
};

TEST(NetworkPortDialogs, ShowWhatTheInstrumentAnswers) {
    struct Case {
        std::map<std::string, std::string> replies;
        QString address, bitRate, format;
    };
    // These cases show the mapping from replies to the screen: A=0 or an empty A shows "1"; a B
    // rate of 4800 shows "9600"; an answer with no reply or one that does not parse shows "Err".
    const Case cases[] = {
        {{{"A", "\r\nA=0\r\n"}, {"B", "\r\nB=19200\r\n"}, {"Q", "\r\nQ=RTU\r\n"}},
         "1",
         "19200",
         "RTU"},
        {{{"A", "\r\nA=\r\n"}, {"B", "\r\nB=4800\r\n"}, {"Q", "\r\nQ=ASCII\r\n"}},
         "1",
         "9600",
         "ASCII"},
        // An address outside the dialog's list is shown as it is.
        {{{"A", "\r\nA=120\r\n"}, {"B", "\r\nB=76800\r\n"}}, "120", "76800", "Err"},
        {{{"A", "\r\ninvalid\r\n"}}, "Err", "Err", "Err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        PortDialogBench<CConfigureModBusDlg, ScriptedPort> rig;
        rig.bench.instrument->replies = c.replies;
        rig.Open();
        // A, B and Q are asked in that order even when some replies are empty.
        EXPECT_EQ(rig.bench.sent, "A\rB\rQ\r");
        EXPECT_EQ(rig.dialog->Text(CNetworkPortDlg::kAddressId), c.address);
        EXPECT_EQ(rig.dialog->Text(CNetworkPortDlg::kBitRateId), c.bitRate);
        EXPECT_EQ(rig.dialog->Text(CNetworkPortDlg::kFormatId), c.format);
    }
    // The MS/TP dialog has no framing and does not ask for it.
    PortDialogBench<CConfigureMSTPDlg, ScriptedPort> mstp;
    mstp.bench.instrument->replies = {{"A", "\r\nA=12\r\n"}, {"B", "\r\nB=38400\r\n"}};
    mstp.Open();
    EXPECT_EQ(mstp.bench.sent, "A\rB\r");
    EXPECT_EQ(mstp.dialog->Control(CNetworkPortDlg::kFormatId), nullptr);
    EXPECT_EQ(mstp.dialog->Text(CNetworkPortDlg::kAddressId), "12");
    EXPECT_EQ(Rows(*mstp.dialog, CNetworkPortDlg::kBitRateListId),
              (std::vector<QString>{"9600", "19200", "38400", "76800"}));
    EXPECT_EQ(mstp.dialog->RowCount(CNetworkPortDlg::kAddressListId), 99);
}

// Gives the bench a simulator that can be built with no arguments, fixed to the Modbus variant.
struct ModbusMeter : DuneSimulator {
    ModbusMeter() : DuneSimulator(DuneVariant::Modbus) {}
};

// Traced: address row 4 sends "A=5"; bit-rate row 1 sends "B=1" and then shows 19200; format row 0
// sends "Q=1" and then shows ASCII. Each write is followed by the same three reads.
TEST(NetworkPortDialogs, EachAssignSendsItsSettingThenReadsTheSettingsBack) {
    struct Case {
        int list, row, button;
        std::string sent;
        int shownId;
        QString shown;
    };
    const Case cases[] = {
        {CNetworkPortDlg::kAddressListId, 4, CNetworkPortDlg::kAssignAddressId, "A=5\r",
         CNetworkPortDlg::kAddressId, "5"},
        {CNetworkPortDlg::kBitRateListId, 1, CNetworkPortDlg::kAssignBitRateId, "B=1\r",
         CNetworkPortDlg::kBitRateId, "19200"},
        {CNetworkPortDlg::kFormatListId, 0, CNetworkPortDlg::kAssignFormatId, "Q=1\r",
         CNetworkPortDlg::kFormatId, "ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        PortDialogBench<CConfigureModBusDlg, ModbusMeter> rig;
        rig.Open();
        // The Modbus simulator starts at address 17.
        EXPECT_EQ(rig.dialog->Text(CNetworkPortDlg::kAddressId), "17");
        rig.bench.sent.clear();
        ChooseRow(*rig.dialog, c.list, c.row);
        ClickOn(*rig.dialog, c.button);
        EXPECT_EQ(rig.bench.sent, c.sent + "A\rB\rQ\r");
        EXPECT_EQ(rig.dialog->Text(c.shownId), c.shown);
    }
}

TEST(NetworkPortDialogs, ACloseDuringAnAssignWaitsForTheReadBack) {
    PortDialogBench<CConfigureModBusDlg, ModbusMeter> rig;
    rig.Open();
    rig.bench.sent.clear();
    bool visibleAfterAsking = false;
    bool closeGreyed = false;
    rig.bench.onSend = [&] {
        // With sent cleared, the text "A" means the first byte of the write has just gone out. The
        // reject and close are asked for at that moment.
        if (rig.bench.sent != "A") return;
        rig.dialog->reject();
        QCoreApplication::postEvent(rig.dialog.get(), new QCloseEvent);
        QCoreApplication::processEvents();
        visibleAfterAsking = rig.dialog->isVisible();
        closeGreyed = !rig.dialog->IsEnabled(CNetworkPortDlg::kCloseId);
    };
    // Row 8 is address 9.
    ChooseRow(*rig.dialog, CNetworkPortDlg::kAddressListId, 8);
    ClickOn(*rig.dialog, CNetworkPortDlg::kAssignAddressId);
    EXPECT_TRUE(visibleAfterAsking);
    EXPECT_TRUE(closeGreyed);
    // The write and the full read-back completed after the close was asked for. Only then was the
    // dialog hidden.
    EXPECT_EQ(rig.bench.sent, "A=9\rA\rB\rQ\r");
    EXPECT_EQ(rig.dialog->Text(CNetworkPortDlg::kAddressId), "9");
    EXPECT_FALSE(rig.dialog->isVisible());
}

}  // namespace
