// The energy meter page's network links: the N2 target address follows the
// Change dialog and the advanced N2 dialog (also after an assignment the
// dialog was not left with Exit), later polls talk to it, and every network
// dialog keeps the automatic poll off the line while it is open.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include "AppTestSupport.h"
#include "dialogs/CAdvancedN2SettingsDlg.h"
#include "dialogs/CNetworkPortDlg.h"
#include "dialogs/CSetN2AddressDlg.h"
#include "sim/models/DuneSimulator.h"
#include "sim/models/N2BusSimulator.h"

using namespace apptest;

namespace {



class DuneNetworkLinksTest : public MainWindowTest {
protected:
    // Each test starts with a fresh bus. TheTargetFollowsAnAssignmentHoweverTheDialogEnds replaces
    // it for each way.
    std::shared_ptr<vantrel::sim::N2BusSimulator> bus =
        std::make_shared<vantrel::sim::N2BusSimulator>();

    CVantrelDlg& StartOnN2() {
        // The meter sits at N2 address 248, which the Change dialog shows as the current address.
        bus->AddMeter(248, 10);
        UseInstrument(bus);
        CVantrelDlg& w = Start();
        Select(Model::Dune);
        w.Page().SelectOption("ProtocolSelect", kN2Option);
        return w;
    }
    QString N2Line() const { return window->Page().ElementMarkup("N2Address"); }
    // The address the next poll's identify frame goes to.
    std::string PolledAddress() {
        traffic.clear();
        window->OnPollButton();
        // Characters 1 and 2 of the identify frame are the target address in two hex digits: 248
        // is F8 and 5 is 05.
        return Sent().substr(1, 2);
    }
};

TEST_F(DuneNetworkLinksTest, ChangeSetsTheTargetOnApplyOnly) {
    CVantrelDlg& w = StartOnN2();
    const QString before = N2Line();
    struct Case {
        int button;
        const char* lineStart;
        const char* polled;
    } cases[] = {
        {CSetN2AddressDlg::kCancelId, "Target N2 Addr is 248 (", "F8"},
        {CSetN2AddressDlg::kApplyId,
         "Target N2 Addr is 5 (<a href=\"#\" "
         "id=\"ButtonChangeN2Address\">Change</a>)",
         "05"},
    };
    for (const Case& c : cases) {
        bool busyWhileOpen = false;
        WhenModalOpens<CSetN2AddressDlg>(w.Port(), [&](CSetN2AddressDlg& dialog) {
            // The window is busy while the dialog is open and no longer busy once it closes.
            busyWhileOpen = w.IsBusy();
            EXPECT_EQ(dialog.Text(CSetN2AddressDlg::kCurrentId), "248");
            // Row 4 of the new-address list gives address 5, as the line and the 05 poll expected
            // for Apply show.
            ChooseRow(dialog, CSetN2AddressDlg::kNewAddressId, 4);
            ClickOn(dialog, c.button);
        });
        w.Page().ClickElement("ButtonChangeN2Address");
        EXPECT_TRUE(busyWhileOpen);
        EXPECT_FALSE(w.IsBusy());
        EXPECT_TRUE(N2Line().startsWith(c.lineStart)) << N2Line().toStdString();
        EXPECT_EQ(PolledAddress(), c.polled);
    }
    // After Apply the line shows 5, so it differs from the line at the start.
    EXPECT_NE(before, N2Line());
}

TEST_F(DuneNetworkLinksTest, TheTargetFollowsAnAssignmentHoweverTheDialogEnds) {
    const struct {
        const char* how;
        bool assign;
        std::function<void(CAdvancedN2SettingsDlg&)> end;
        const char* polled;
    } ways[] = {
        {"assign, Exit", true,
         [](CAdvancedN2SettingsDlg& d) { ClickOn(d, CAdvancedN2SettingsDlg::kExitId); }, "05"},
        {"assign, close", true, [](CAdvancedN2SettingsDlg& d) { d.reject(); }, "05"},
        {"no assign, close", false, [](CAdvancedN2SettingsDlg& d) { d.reject(); }, "F8"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The window and bus are rebuilt for each way, so each starts with the meter at 248 and no
        // earlier assignment.
        window.reset();
        bus = std::make_shared<vantrel::sim::N2BusSimulator>();
        CVantrelDlg& w = StartOnN2();
        bool busyWhileOpen = false;
        WhenModalOpens<CAdvancedN2SettingsDlg>(w.Port(), [&](CAdvancedN2SettingsDlg& dialog) {
            busyWhileOpen = w.IsBusy();
            EXPECT_EQ(dialog.CurrentAddress(), 248);
            if (way.assign) {
                ChooseRow(dialog, CAdvancedN2SettingsDlg::kNewAddressId, 4);
                ClickOn(dialog, CAdvancedN2SettingsDlg::kAssignId);
            }
            // The assignment is made before the dialog ends. Closing it without Exit must still
            // move the target to 5.
            way.end(dialog);
        });
        w.Page().ClickElement("ButtonN2AdvancedSettings");
        EXPECT_TRUE(busyWhileOpen);
        EXPECT_EQ(PolledAddress(), way.polled);
        EXPECT_TRUE(N2Line().startsWith(
            QStringLiteral("Target N2 Addr is %1 (").arg(way.assign ? 5 : 248)));
        // Any message box during this sequence counts as a failure.
        for (const auto& box : messages.boxes) ADD_FAILURE() << box.text.toStdString();
    }
}

TEST_F(DuneNetworkLinksTest, PortDialogsKeepThePollOffTheLine) {
    const struct {
        const char* link;
        int option;
        vantrel::sim::DuneVariant variant;
    } links[] = {
        {"ButtonConfigureMSTP", kBacnetOption, vantrel::sim::DuneVariant::Bacnet},
        {"ButtonConfigureModBus", kModbusOption, vantrel::sim::DuneVariant::Modbus},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.link);
        window.reset();
        UseInstrument(std::make_shared<vantrel::sim::DuneSimulator>(link.variant));
        CVantrelDlg& w = Start();
        Select(Model::Dune);
        w.Page().SelectOption("ProtocolSelect", link.option);
        // The automatic poll is on, so the timer tick below would poll if the open dialog did not
        // keep it off the line.
        CheckAutoPoll(true);
        traffic.clear();
        bool busyWhileOpen = false;
        std::string sentByTick = "not run";
        QString address;
        WhenModalOpens<CNetworkPortDlg>(w.Port(), [&](CNetworkPortDlg& dialog) {
            // Events are processed up to 1000 times until the dialog has read its settings, so its
            // reads come before the tick is measured.
            for (int i = 0; i < 1000 && !dialog.IsSetUp(); ++i) QCoreApplication::processEvents();
            busyWhileOpen = w.IsBusy();
            address = dialog.Text(CNetworkPortDlg::kAddressId);
            const std::size_t before = Sent().size();
            // This tick runs while the dialog is open. Anything it sends lands after before, and
            // the expected empty string shows it sent nothing. The "not run" start value fails the
            // check if the dialog never opened.
            w.OnTimer();
            sentByTick = Sent().substr(before);
            dialog.Exit();
        });
        w.Page().ClickElement(link.link);
        EXPECT_TRUE(busyWhileOpen);
        // The address field shows 17 as read from the simulated meter.
        EXPECT_EQ(address, "17");
        EXPECT_EQ(sentByTick, "");
        EXPECT_FALSE(w.IsBusy());
        // The dialog's reads only: no poll follows.
        EXPECT_EQ(Sent().find("list"), std::string::npos);
    }
}

}  // namespace
