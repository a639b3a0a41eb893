// The Modbus readback window against the slave simulator: what it shows at
// start, the list and verdict box of a run in each framing, and that a run
// can be neither restarted nor closed from under itself.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <memory>

#include "dialogs/CDuneMBModBusRxDlg.h"
#include "sim/models/ModbusSlaveSimulator.h"
#include "tests/dialogs/DialogBench.h"

namespace {
using vantrel::netproto::ModbusReference;
using vantrel::sim::ModbusSlaveFraming;
using vantrel::sim::ModbusSlaveSimulator;
using Dlg = CDuneMBModBusRxDlg;

// The simulated slave answers in RTU framing. The rig links it to the port as a Dune, the
// recording service captures every message box, and members are declared in the order each one
// depends on the previous.
struct ReadbackDialogTest : ::testing::Test {
    std::shared_ptr<ModbusSlaveSimulator> slave =
        std::make_shared<ModbusSlaveSimulator>(ModbusSlaveFraming::Rtu);
    vantrel::testing::SimulatedPort rig{Model::Dune, slave};
    FakeMainWindow main{rig.port};
    RecordingMessageService messages;
    Dlg dialog{main};

    // Registering in the constructor and unregistering in the destructor keeps later tests from
    // reaching this service.
    ReadbackDialogTest() { SetMessageService(&messages); }
    ~ReadbackDialogTest() override { SetMessageService(nullptr); }

    void Retrieve() { dialog.ControlAs<QPushButton>(Dlg::kRetrieveId)->click(); }
    void ChooseFraming(const QString& name) {
        auto* list = dialog.ControlAs<QComboBox>(Dlg::kFramingListId);
        list->setCurrentIndex(list->findText(name));
    }
    int Rows(const QString& text) const {
        int n = 0;
        for (int row = 0; row < dialog.RowCount(Dlg::kResultListId); ++row)
            n += dialog.RowText(Dlg::kResultListId, row) == text;
        return n;
    }
    QString LastRow() const {
        return dialog.RowText(Dlg::kResultListId, dialog.RowCount(Dlg::kResultListId) - 1);
    }
};

TEST_F(ReadbackDialogTest, StartsWithRtuChosenAndTakesTheTitleHandedOver) {
    EXPECT_EQ(dialog.windowTitle(), "DuneMB ModBus Check");
    ASSERT_EQ(dialog.RowCount(Dlg::kFramingListId), 2);
    EXPECT_EQ(dialog.RowText(Dlg::kFramingListId, 0), "ASCII");
    EXPECT_EQ(dialog.RowText(Dlg::kFramingListId, 1), "RTU");
    EXPECT_EQ(dialog.Text(Dlg::kFramingListId), "RTU");
    EXPECT_EQ(dialog.RowCount(Dlg::kResultListId), 0);
    dialog.SetTitle("");
    EXPECT_EQ(dialog.windowTitle(), "DuneMB ModBus Check");
    dialog.SetTitle("RS-485 Test");
    EXPECT_EQ(dialog.windowTitle(), "RS-485 Test");
}

TEST_F(ReadbackDialogTest, RunsAreJudgedByTheirReferenceOrByTheRepliesAlone) {
    // The four values set here are the ones a reference is given for; row 7 shows the first of
    // them.
    slave->values[7] = 0.577369f;
    slave->values[8] = 0.0f;
    slave->values[10] = 0.5f;
    slave->values[11] = 0.25f;
    struct Case {
        const char* what;
        std::optional<ModbusReference> reference;
        QString verdict;
        int rows;
    } cases[] = {
        {"no reference", std::nullopt, "PASS", 3 * 22 + 2},
        {"matching reference", ModbusReference{0.577369, 0.0, 0.5, 0.25}, "PASS", 3 * 22 + 1},
        {"other K factor", ModbusReference{0.577, 0.0, 0.5, 0.25}, "FAIL", 3 * 22 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.boxes.clear();
        dialog.SetReference(c.reference);
        Retrieve();
        EXPECT_EQ(dialog.RowCount(Dlg::kResultListId), c.rows);  // each run starts afresh
        EXPECT_EQ(dialog.RowText(Dlg::kResultListId, 7), "KFactor = 0.577369");
        EXPECT_EQ(LastRow(), c.verdict == "PASS" ? "Test Passed!" : "Error Reading Device!");
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].text, c.verdict);
        EXPECT_EQ(messages.boxes[0].caption, "");  // the program's name
    }
}

TEST_F(ReadbackDialogTest, AsciiAgainstAnRtuMeterFailsEveryPass) {
    // Under ASCII framing the RTU slave's replies never parse, so each of the three passes reports
    // an error and the run ends with one more.
    ChooseFraming("ASCII");
    Retrieve();
    EXPECT_EQ(Rows("Error Reading Device!"), 3 + 1);
    EXPECT_EQ(Rows("Temp1 = 0.000000"), 3);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "FAIL");
    // The first bytes sent form an ASCII frame, which begins with ':' and ends with CR LF.
    EXPECT_EQ(rig.sent.substr(0, 17), ":01030000002CD0\r\n");
}

// From inside the first request: the buttons are grey, a second run and
// the close box are held off, and the close happens once the passes end.
TEST_F(ReadbackDialogTest, ARunCanNeitherRestartNorBeClosedUnderItself) {
    // The dialog is shown so that isVisible can reveal whether the held-off close took place.
    dialog.show();
    bool checked = false;
    rig.onSend = [&] {
        // onSend fires on every request, and `checked` limits these checks to the first one.
        if (checked) return;
        checked = true;
        EXPECT_FALSE(dialog.IsEnabled(Dlg::kRetrieveId));
        EXPECT_FALSE(dialog.IsEnabled(Dlg::kCloseId));
        // A second Retrieve during a run must add no requests, as the count of three afterwards
        // confirms.
        dialog.Retrieve();
        QCloseEvent close;
        QCoreApplication::sendEvent(&dialog, &close);
        EXPECT_FALSE(close.isAccepted());
        EXPECT_TRUE(dialog.isVisible());
    };
    Retrieve();
    // Three requests mean exactly one run took place.
    EXPECT_EQ(slave->requests, 3);
    EXPECT_EQ(dialog.RowCount(Dlg::kResultListId), 3 * 22 + 2);
    // The close refused mid-run is carried out once the passes end, and no verdict box is shown.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_TRUE(dialog.IsEnabled(Dlg::kRetrieveId));
}

TEST_F(ReadbackDialogTest, AnotherExchangeOnThePortKeepsTheRunFromStarting) {
    // While another exchange holds the port, Retrieve sends nothing and shows no box.
    CSerialPort::ExchangeGuard poll(rig.port);
    dialog.Retrieve();
    EXPECT_EQ(rig.sent, "");
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
