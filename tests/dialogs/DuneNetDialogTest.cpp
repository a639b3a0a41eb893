// The Dune BN/MB's parameter dialog against its simulator: the defaults, the
// network section by protocol, the exact write with its read-back verdicts,
// the refused out-of-range network entries, a pulse width the list cannot
// show, zeroing the temperature difference, the RS-485 test's instructions
// and keys in the device-name field.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "DialogBench.h"
#include "dialogs/CConfigDuneNetDlg.h"
#include "dialogs/CDuneMBModBusRxDlg.h"
#include "rules/DuneNetSettings.h"
#include "sim/models/DuneNetSimulator.h"

namespace {

using vantrel::sim::DuneNetSimulator;
using D = CConfigDuneNetDlg;

// Helpers that read and set the dialog's controls by their ids, on the fixture's dialog and bench.
struct DuneNetDialogTest : DialogTestBase<D, DuneNetSimulator> {
    QString Field(int id) const { return dialog->Text(id); }
    void Type(int id, const QString& text) { dialog->SetText(id, text); }
    QString Selected(int listId) const {
        const int row = dialog->SelectedRow(listId);
        return row < 0 ? QString() : dialog->RowText(listId, row);
    }
    // The write's commands, up to the read-back's "list".
    std::string WrittenBeforeList() const {
        // With no "list" in sent, find gives npos and substr keeps the whole text.
        return bench.sent.substr(0, bench.sent.find("list\r"));
    }
    // The text of the last message box; a mark that fails any comparison
    // when there was none.
    QString LastBox() const {
        return bench.messages.boxes.empty() ? QStringLiteral("(no message box)")
                                            : bench.messages.boxes.back().text;
    }
};

// The network entries whose enabled state follows the protocol radio; each case's bool list is in
// this order.
constexpr int kNetworkEntries[] = {D::kAddressId,    D::kBitRateId,  D::kModbusModeId,
                                   D::kDeviceNameId, D::kDeviceIdId, D::kMaxMasterId};

// Protocol 1 is read as BACnet. Defaults then switches to Modbus with the factory values and the
// 108-row pulse list, and sends nothing.
TEST_F(DuneNetDialogTest, DefaultsSelectModbusWithTheFactoryNetworkSettings) {
    bench.instrument->net.protocol = 1;
    bench.instrument->net.address = 9;
    OpenDialog();
    EXPECT_TRUE(dialog->IsChecked(D::kBacnetId));
    Click(D::kDefaultsId);
    EXPECT_TRUE(dialog->IsChecked(D::kModbusId));
    EXPECT_FALSE(dialog->IsChecked(D::kBacnetId));
    EXPECT_EQ(Field(D::kAddressId), "1");
    EXPECT_EQ(Selected(D::kBitRateId), "9600");
    EXPECT_EQ(Selected(D::kModbusModeId), "RTU");
    EXPECT_EQ(Field(D::kDeviceNameId), "Dune BN/MB Energy Meter");
    EXPECT_EQ(Field(D::kDeviceIdId), "52001");
    EXPECT_EQ(Field(D::kMaxMasterId), "127");
    EXPECT_EQ(Selected(D::kPulseWidthId), "10");
    EXPECT_EQ(Field(D::kKFactorId), "1.000000");
    EXPECT_EQ(Field(D::kT1CorrectionId), "0.0000");
    EXPECT_EQ(dialog->RowCount(D::kPulseWidthId), 108);
    EXPECT_EQ(dialog->RowText(D::kPulseWidthId, 9), "100");
    EXPECT_EQ(dialog->RowText(D::kPulseWidthId, 10), "150");
    EXPECT_EQ(dialog->RowText(D::kPulseWidthId, 107), "5000");
    EXPECT_EQ(bench.sent, "");
}

TEST_F(DuneNetDialogTest, ProtocolRadiosEnableTheirEntriesAndRefillThemFromTheRecord) {
    OpenDialog();
    struct Case {
        int radio;
        std::vector<bool> enabled;  // in the order of kNetworkEntries
    } cases[] = {
        {D::kPulseOnlyId, {false, false, false, false, false, false}},
        {D::kBacnetId, {true, true, false, true, true, true}},
        {D::kModbusId, {true, true, true, false, false, false}},
    };
    for (const auto& c : cases) {
        // Typing 99 before each radio checks that a radio click refills the address from the
        // record (1) and drops the unsent edit.
        Type(D::kAddressId, "99");
        Click(c.radio);
        EXPECT_TRUE(dialog->IsChecked(c.radio));
        for (std::size_t i = 0; i < std::size(kNetworkEntries); ++i)
            EXPECT_EQ(dialog->IsEnabled(kNetworkEntries[i]), c.enabled[i])
                << c.radio << " " << kNetworkEntries[i];
        EXPECT_EQ(Field(D::kAddressId), "1") << "unsent edits give way to the record";
    }
    EXPECT_EQ(bench.sent, "");
}

TEST_F(DuneNetDialogTest, AnUnchangedSendWritesWhatWasReadAndReadsItBack) {
    OpenDialog();
    Click(D::kSendId);
    // The exact commands of an untouched write, in order, up to the read-back. Any change in
    // order, format or decimals fails here.
    EXPECT_EQ(WrittenBeforeList(),
              "L=2\ro=0.250000\rk=0.573500\ru=10.000\rw=50\rs=0\rF=5\rE=1\rH=89\rY=83\rI=157\r"
              "Z=20\rP=0\rM=1\rT=64\rR=0\rB=0\rA=1\rX=127\rQ=2\rV=52001\r"
              "!=Dune BN/MB Energy Meter\r1=0.0000\r2=0.0000\r");
    EXPECT_EQ(LastBox(), "Parameters successfully sent and read back from device.");
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes.back().caption, "");
    // A progress position of 1 or less means the bar went back to its start after the send.
    EXPECT_LE(dialog->ProgressPosition(D::kProgressId), 1);  // back at its start
}

TEST_F(DuneNetDialogTest, ReadBackVerdicts) {
    OpenDialog();
    // K goes out cut to ten characters: the read-back differs from what was sent.
    Type(D::kKFactorId, "1.2345678");
    Click(D::kSendId);
    EXPECT_NE(bench.sent.find("k=1.234568\r"), std::string::npos);
    EXPECT_EQ(LastBox(),
              "Error sending parameters to device.  Possible rounding error.  Check that values "
              "are as expected.");

    // Silence after the write: the read failure, then the send failure.
    bench.messages.boxes.clear();
    // A silent simulator must give exactly two boxes in this order: the comm error first, then the
    // send failure.
    bench.instrument->faults.silent = true;
    Click(D::kSendId);
    ASSERT_EQ(bench.messages.boxes.size(), 2u);
    EXPECT_EQ(bench.messages.boxes[0].text, kCommError);
    EXPECT_EQ(bench.messages.boxes[1].text, "Error sending parameters to device.");
}

// A meter that keeps its energy total unit whatever it is sent.
struct StubbornEnergyUnit : DuneNetSimulator {
protected:
    // Z= commands get an empty reply and never reach the base handler, so the energy total unit
    // stays as it was.
    std::string handleCommand(const std::string& command, vantrel::Duration now) override {
        if (command.starts_with("Z=")) return {};
        return DuneNetSimulator::handleCommand(command, now);
    }
};

struct StubbornUnitTest : DialogTestBase<D, StubbornEnergyUnit> {};

// The swallowed Z=148 leaves the MWh factor in place, and the read-back verdict must be the
// rounding-error box, not success.
TEST_F(StubbornUnitTest, AnEnergyTotalUnitThatDidNotStickIsReported) {
    bench.instrument->meter.energyTotalFactor = 0.000000293071;  // MWh
    OpenDialog();
    Choose(D::kEnergyTotalUnitsId, 2);  // MBtu, 0.000001: within 0.00001 of MWh
    Click(D::kSendId);
    EXPECT_NE(bench.sent.find("Z=148\r"), std::string::npos);
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes.back().text,
              "Error sending parameters to device.  Possible rounding error.  Check that values "
              "are as expected.");
}

// Each case starts from Defaults, so an earlier bad entry cannot linger. An empty address counts
// as out of range like 300, and 4194303 and -1 fall just outside 0 to 4194302.
TEST_F(DuneNetDialogTest, OutOfRangeNetworkEntriesAreRefusedAndNothingIsSent) {
    OpenDialog();
    struct Case {
        int id;
        QString text;
        QString message;
    } cases[] = {
        {D::kAddressId, "300", "Address is out of range.\nValid range is 0 to 255"},
        {D::kAddressId, "", "Address is out of range.\nValid range is 0 to 255"},
        {D::kMaxMasterId, "256", "BACnet Max Master is out of range.\nValid range is 0 to 255"},
        {D::kDeviceIdId, "4194303",
         "BACnet Device ID is out of range.\nValid range is 0 to 4194302"},
        {D::kDeviceIdId, "-1", "BACnet Device ID is out of range.\nValid range is 0 to 4194302"},
    };
    for (const auto& c : cases) {
        Click(D::kDefaultsId);
        Type(c.id, c.text);
        Click(D::kSendId);
        EXPECT_EQ(LastBox(), c.message) << c.text.toStdString();
        EXPECT_EQ(bench.sent, "") << c.text.toStdString();
    }
    // The top of each range is taken and written as A=255 and V=4194302.
    Click(D::kDefaultsId);
    Type(D::kAddressId, "255");
    Type(D::kDeviceIdId, "4194302");
    Click(D::kSendId);
    EXPECT_NE(bench.sent.find("A=255\r"), std::string::npos);
    EXPECT_NE(bench.sent.find("V=4194302\r"), std::string::npos);
}

TEST_F(DuneNetDialogTest, APulseWidthWithoutARowIsKeptNotSentAsTen) {
    struct Case {
        int width;
        QString shown;
        std::string written;
    } cases[] = {
        {75, "", "w=75\r"},
        {10, "10", "w=10\r"},
        {150, "150", "w=150\r"},
    };
    // A width of 75 has no row and shows no selection, yet w=75 is written, not the first row's
    // 10. Widths that have a row select it.
    for (const auto& c : cases) {
        bench.instrument->meter.pulseWidth = c.width;
        OpenDialog();
        EXPECT_EQ(Selected(D::kPulseWidthId), c.shown) << c.width;
        Click(D::kSendId);
        EXPECT_NE(WrittenBeforeList().find(c.written), std::string::npos) << c.width;
        // Dropping the dialog lets the next case open a new one on the changed width.
        dialog.reset();
    }
}

// Unlike the plain Dune, where totres comes first, here the clear comes after the write.
TEST_F(DuneNetDialogTest, TheTotalizerQuestionClearsTheTotalsAfterTheWrite) {
    OpenDialog();
    Choose(D::kTotalUnitsId, 3);  // Liters
    bench.messages.answers = {IDYES};
    Click(D::kSendId);
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes.front().caption, "Totalizer Units Changed");
    const std::string written = WrittenBeforeList();
    EXPECT_NE(written.find("Y=82\r"), std::string::npos);
    // Size minus rfind equals the marker's length only when "2=0.0000\rtotres\r" ends the written
    // text.
    EXPECT_EQ(written.size() - written.rfind("2=0.0000\rtotres\r"),
              std::string("2=0.0000\rtotres\r").size());
}

TEST_F(DuneNetDialogTest, ZeroingMakesBothSensorsReadTheirMean) {
    // 68.54 °F and 68.18 °F have a mean of 68.36 °F (20.20 °C), so the corrections come out as
    // -0.1 and +0.1.
    bench.instrument->meter.inletF = 68.54;   // 20.30 °C
    bench.instrument->meter.outletF = 68.18;  // 20.10 °C
    OpenDialog();

    // A No to the Yes/No/Cancel question must send nothing.
    bench.messages.answers = {IDNO};
    Click(D::kZeroId);
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes.back().caption, "Zero Temperature Sensors");
    EXPECT_EQ(bench.messages.boxes.back().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(bench.sent, "");

    bench.messages.boxes.clear();
    // No answer is queued this time, and the zeroing goes ahead behind one box.
    Click(D::kZeroId);
    EXPECT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(Field(D::kT1CorrectionId), "-0.1000");
    EXPECT_EQ(Field(D::kT2CorrectionId), "0.1000");
    // The exact order: the T commands come before and after the reads of 1 and 2 and the two
    // correction writes.
    EXPECT_EQ(bench.sent, "T\r1\r2\r1=-0.1000\r2=0.1000\rT\r");
    // 20.20 °C on both, shown in °F as the meter is set.
    EXPECT_EQ(Field(D::kTemp1Id), "68.3600");
    EXPECT_EQ(Field(D::kTemp2Id), "68.3600");
    EXPECT_EQ(dialog->Text(D::kTemp1UnitId), "°F");
    EXPECT_EQ(dialog->StatusText(0), "Idle");
    EXPECT_LE(dialog->ProgressPosition(D::kProgressId), 1);  // back at its start
    EXPECT_EQ(bench.instrument->net.t1Correction, -0.1);

    // Against a silent meter the zeroing ends in a Comm Error box, and Send must stay enabled.
    bench.instrument->faults.silent = true;
    Click(D::kZeroId);
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes.back().caption, "Comm Error");
    EXPECT_TRUE(dialog->IsEnabled(D::kSendId));
}

// Corrections come from the uncorrected readings t - c. For the second case, 20.20 - (-0.1) =
// 20.30 and 20.20 - 0.1 = 20.10 give the same -0.1 and +0.1. For 25 and 20 the mean is 22.5, so
// the corrections are -2.5 and +2.5. A half-difference of 0.000025 rounds to 0 at four decimals.
TEST(DuneNetZeroing, CorrectionsComeFromTheUncorrectedReadings) {
    struct Case {
        double t1, t2, c1, c2, z1, z2;
    } cases[] = {
        {20.30, 20.10, 0, 0, -0.1, 0.1},
        {20.20, 20.20, -0.1, 0.1, -0.1, 0.1},  // already zeroed: unchanged
        {25.0, 20.0, 0, 0, -2.5, 2.5},
        {20.0, 20.00005, 0, 0, 0.0, 0.0},  // rounded to four decimals
    };
    for (const auto& c : cases) {
        const auto z = ZeroTemperatureDifference(c.t1, c.t2, c.c1, c.c2);
        EXPECT_NEAR(z.t1, c.z1, 1e-12) << c.t1 << " " << c.t2;
        EXPECT_NEAR(z.t2, c.z2, 1e-12) << c.t1 << " " << c.t2;
    }
}

TEST_F(DuneNetDialogTest, TheRs485TestShowsItsInstructionsThenOpensTheReadbackAndSendsNothing) {
    OpenDialog();
    // The readback opens modally after the instructions; nothing runs until
    // its Retrieve, so closing it sends nothing.
    QString readbackTitle;
    // Zero delay runs the lambda once an event loop turns, which here is the modal readback's own
    // loop, so it finds the readback as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* readback = qobject_cast<CDuneMBModBusRxDlg*>(QApplication::activeModalWidget());
        // A failed ASSERT here returns only from the lambda; readbackTitle then stays empty, and
        // the check after the click fails.
        ASSERT_NE(readback, nullptr);
        readbackTitle = readback->windowTitle();
        readback->reject();
    });
    Click(D::kRs485TestId);
    EXPECT_EQ(readbackTitle, "DuneNet RS-485 Test");
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(LastBox(), QString::fromLatin1(kRs485Instructions.data(),
                                             static_cast<qsizetype>(kRs485Instructions.size())));
    EXPECT_EQ(bench.sent, "");
}

// The name field takes 31 characters. Return, Enter and Escape must leave the dialog visible with
// result 0 and nothing sent.
TEST_F(DuneNetDialogTest, TheDeviceNameTakesAnyKeyButEnterAndEscapeNeverCloseTheDialog) {
    OpenDialog();
    Click(D::kBacnetId);
    auto* name = dialog->ControlAs<QLineEdit>(D::kDeviceNameId);
    EXPECT_EQ(name->maxLength(), 31);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, "AHU-3.b x");
    EXPECT_EQ(name->text(), "AHU-3.b x");
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(name, key);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(bench.sent, "");
    // The corrections take a sign and a point.
    auto* correction = dialog->ControlAs<QLineEdit>(D::kT1CorrectionId);
    correction->setFocus();
    correction->selectAll();
    QTest::keyClicks(correction, "-0.25");
    EXPECT_EQ(correction->text(), "-0.25");
}

}  // namespace
