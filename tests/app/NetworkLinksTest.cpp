// The Dune page's network links: the Modbus readback opens with the busy
// flag held (the automatic poll keeps off the line) and no poll after it;
// in demo mode it talks to the simulated network port, and the page's
// simulator is back once it closes.
#include <QCoreApplication>
#include <QPushButton>

#include "AppTestSupport.h"
#include "dialogs/CDuneMBModBusRxDlg.h"

using namespace apptest;

namespace {


TEST_F(MainWindowTest, ModbusReadBackHoldsTheBusyFlagAndTalksToTheNetworkPortInDemoMode) {
    MainWindowEnvironment env = Environment();
    env.demo = true;
    CVantrelDlg& w = Start(env);
    Select(Model::Dune);
    w.Page().SelectOption("ProtocolSelect", kModbusOption);
    CheckAutoPoll(true);
    traffic.clear();
    bool busyWhileOpen = false;
    std::string sentByTick = "not run";
    int rows = 0;
    QString verdict;
    WhenModalOpens<CDuneMBModBusRxDlg>(w.Port(), [&](CDuneMBModBusRxDlg& dialog) {
        busyWhileOpen = w.IsBusy();
        const std::size_t before = Sent().size();
        w.OnTimer();
        sentByTick = Sent().substr(before);
        dialog.ControlAs<QPushButton>(CDuneMBModBusRxDlg::kRetrieveId)->click();
        rows = dialog.RowCount(CDuneMBModBusRxDlg::kResultListId);
        verdict = dialog.RowText(CDuneMBModBusRxDlg::kResultListId, rows - 1);
        dialog.Exit();
    });
    w.Page().ClickElement("ButtonReadBackModBus");
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_EQ(sentByTick, "");
    EXPECT_EQ(rows, 3 * 22 + 2);
    EXPECT_EQ(verdict, "Test Passed!");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "PASS");
    const std::string request("\x01\x03\x00\x00\x00\x2C\x44\x17", 8);
    EXPECT_EQ(Sent(), request + request + request);
    EXPECT_FALSE(w.IsBusy());

    // The page's own meter answers the next poll.
    traffic.clear();
    w.OnPollButton();
    EXPECT_TRUE(messages.boxes.size() == 1u) << messages.boxes.back().text.toStdString();
    EXPECT_NE(Element("vertext"), "");
}

}  // namespace
