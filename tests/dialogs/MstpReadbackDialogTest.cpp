// The MS/TP check dialog against the simulated BACnet meter: what it lists,
// its buttons greyed during the readback, and a close asked for meanwhile
// (Escape, the close box, cancel) waiting until the readback has ended.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "DialogBench.h"
#include "dialogs/CDuneBNMstpRxDlg.h"
#include "netproto/MsTpReadProperty.h"
#include "sim/models/DuneBacnetSimulator.h"

namespace {

using Dialog = CDuneBNMstpRxDlg;

// The main window with its online flag.
class OnlineMainWindow : public FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    // Tests flip this flag after the dialog exists. The dialog reads it through the pointer handed
    // out below, so a change takes effect on the next Retrieve without rebuilding anything: 0
    // makes Retrieve list only "Comm Port Closed".
    int online = 1;
    // Each driver context the dialog asks for points at this window's own flag, so the window must
    // outlive any context that is in use.
    DriverContext MakeDriverContext() override {
        DriverContext context = FakeMainWindow::MakeDriverContext();
        context.onlineFlag = &online;
        return context;
    }
};

// Members are built in declaration order: the rig first, then the window on its port, then the
// dialog on the window. The reverse order is used when they are destroyed.
struct MstpDialogTest : ::testing::Test {
    vantrel::testing::SimulatedPort rig{Model::Dune, "B"};
    OnlineMainWindow main{rig.port};
    Dialog dialog{main};

    // The dialog is shown up front so that the isVisible checks compare against an open dialog.
    MstpDialogTest() { dialog.show(); }
    vantrel::sim::DuneBacnetSimulator& Meter() {
        // The static_cast relies on a Dune "B" rig building a BACnet simulator; the fault switches
        // are reached through it.
        return static_cast<vantrel::sim::DuneBacnetSimulator&>(*rig.instrument);
    }
    // Clicking the real button goes through its enabled state, as a user's click would.
    void Retrieve() { dialog.ControlAs<QPushButton>(Dialog::kRetrieveId)->click(); }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < dialog.RowCount(Dialog::kObjectListId); ++i)
            rows << dialog.RowText(Dialog::kObjectListId, i);
        return rows;
    }
    // Counts whole requests by dividing the bytes sent by the fixed request length, so a partly
    // sent request is not counted.
    std::size_t Requests() const { return rig.sent.size() / vantrel::netproto::kMsTpRequestLength; }
};

TEST_F(MstpDialogTest, ListsTheDeviceNameThenOneLinePerObject) {
    bool greyedDuringRun = false;
    // This runs on every send and overwrites the flag each time, so it ends up holding the state
    // seen at the last request.
    rig.onSend = [&] {
        greyedDuringRun =
            !dialog.IsEnabled(Dialog::kRetrieveId) && !dialog.IsEnabled(Dialog::kCloseId);
    };
    Retrieve();
    const QStringList rows = Rows();
    // One device-name row plus 22 object rows.
    ASSERT_EQ(rows.size(), 23);
    EXPECT_EQ(rows[0], "DuneBN Energy Meter");
    EXPECT_EQ(rows[6], "Flow Total = 1250.000000 gal");
    EXPECT_EQ(rows[14], "Flow Total x1000 = 1.250000 Galx1000");
    EXPECT_TRUE(greyedDuringRun);
    EXPECT_TRUE(dialog.IsEnabled(Dialog::kRetrieveId));
    EXPECT_TRUE(dialog.IsEnabled(Dialog::kCloseId));
    EXPECT_EQ(dialog.LastEnd(), vantrel::netproto::MstpReadbackEnd::Completed);

    // A second run starts from an empty list.
    Retrieve();
    // Still 23 rather than 46, which shows that Retrieve clears the list before filling it.
    EXPECT_EQ(Rows().size(), 23);
}

TEST_F(MstpDialogTest, OfflineSaysSoAndSendsNothing) {
    main.online = 0;
    Retrieve();
    EXPECT_EQ(Rows(), QStringList{"Comm Port Closed"});
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_TRUE(dialog.IsEnabled(Dialog::kRetrieveId));
    EXPECT_TRUE(dialog.IsEnabled(Dialog::kCloseId));
}

TEST_F(MstpDialogTest, AnObjectWithoutANameHaltsTheReadback) {
    // The meter leaves out the name of "av3". The rows stop at index 8 with the halt message, and
    // the energy line just before it is at index 7.
    Meter().faults.dropKey = "av3";
    Retrieve();
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 1 + 5 + 2 + 1);
    EXPECT_EQ(rows[7], "Energy Total = 48210.000000 KBTU");
    EXPECT_EQ(rows.back(), "Error Reading - Readback Halted!");
    EXPECT_EQ(dialog.LastEnd(), vantrel::netproto::MstpReadbackEnd::Halted);
}

TEST_F(MstpDialogTest, CloseAskedForDuringTheReadbackWaitsForItsEnd) {
    const struct {
        const char* how;
        std::function<void(Dialog&)> ask;
    } cases[] = {
        {"close box", [](Dialog& d) { QCoreApplication::postEvent(&d, new QCloseEvent); }},
        {"Escape", [](Dialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"cancel", [](Dialog& d) { d.reject(); }},
        // Greyed, but a pumped click must not restart the readback either.
        {"Retrieve again", [](Dialog& d) { d.Retrieve(); }},
    };
    // The same dialog is reused across cases. An earlier case may have closed it, so it is shown
    // again, and the sent bytes are cleared so Requests counts only this run.
    for (const auto& c : cases) {
        dialog.show();
        rig.sent.clear();
        bool asked = false;
        bool visibleAfterAsking = false;
        // Asks once, at the first request. It then pumps events so the close, key or call is
        // handled while the readback is still running, and records whether the dialog stayed open.
        rig.onSend = [&] {
            if (asked) return;
            asked = true;
            c.ask(dialog);
            QCoreApplication::processEvents();
            visibleAfterAsking = dialog.isVisible();
        };
        Retrieve();
        // The hook is dropped before the pump below so that a later send cannot ask again.
        rig.onSend = nullptr;
        QCoreApplication::processEvents();
        EXPECT_TRUE(visibleAfterAsking) << c.how;
        EXPECT_EQ(Rows().size(), 23) << c.how;
        // All 67 requests went out, so the request did not cut the readback short.
        EXPECT_EQ(Requests(), 67u) << c.how;
        // Only the greyed Retrieve leaves the dialog open. The other three close it once the
        // readback has ended and the pump above runs.
        const bool closes = std::string_view(c.how) != "Retrieve again";
        EXPECT_EQ(dialog.isVisible(), !closes) << c.how;
    }
}

TEST_F(MstpDialogTest, EscapeClosesAnIdleDialog) {
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
