// The three Eskar dialogs against their simulators: the sensor's pipe sizes
// and the word they make, its questions before a Send, the pulse volume kept
// in gallons whatever unit the sensor had, and the firmware read its write
// depends on; the receivers' serial numbers, units, filter check, and Sends
// that write back exactly what the unit holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "DialogBench.h"
#include "devices/EskarSensorCodes.h"
#include "dialogs/CConfigWReceiverDlg.h"
#include "dialogs/CConfigWReceiverFreqDlg.h"
#include "dialogs/CConfigWirelessDlg.h"
#include "rules/EskarSettings.h"
#include "sim/models/EskarSimulators.h"

namespace {

using vantrel::sim::EskarFreqReceiverSimulator;
using vantrel::sim::EskarReceiverSimulator;
using vantrel::sim::EskarSensorSimulator;

// Counts overlapping matches, since each search restarts one character past the last hit; for
// example, "v\rv\r" searched for "v\r" gives 2.
int CountOf(const std::string& text, std::string_view what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The text the bench records when a read comes back without every parameter. It is shared by the
// tests for a missing sensor and for an incomplete receiver reply.
const QString kNotAll =
    QStringLiteral("Error Communicating to Module, Not All Parameters Were Received");

// Each test gets a fresh bench around its own simulator, so changes to the simulator made before
// OpenDialog are what the dialog reads when it opens.
template <class Simulator, class Dialog>
struct EskarDialogFixture : ::testing::Test {
    DialogBench<Simulator> bench;
    std::unique_ptr<Dialog> dialog;

    // Replaces any earlier dialog and opens it, which reads the instrument. It then clears the
    // sent bytes and the boxes, so later checks see only what Send, Refresh or a click caused.
    // Warnings raised while opening are dropped here.
    void OpenDialog() {
        dialog = std::make_unique<Dialog>(bench.main, "Idle", "Online");
        DialogBench<Simulator>::Open(*dialog);
        bench.sent.clear();
        bench.messages.boxes.clear();
    }
    // The template keyword is needed because the dialog's type depends on the fixture's parameter.
    void Click(int id) { dialog->template ControlAs<QAbstractButton>(id)->click(); }
    // Setting the index from code does not emit activated, so the signal is emitted by hand to run
    // the dialog's handler as a user's pick would.
    void Choose(int listId, int row) {
        auto* list = dialog->template ControlAs<QComboBox>(listId);
        list->setCurrentIndex(row);
        emit list->activated(row);
    }
    void Type(int id, const QString& text) { dialog->SetText(id, text); }
    // What the Send wrote before its read-back.
    std::string Written(std::string_view readCommand) const {
        const std::size_t at = bench.sent.rfind(readCommand);
        return at == std::string::npos ? bench.sent : bench.sent.substr(0, at);
    }
};

// ---- sensor

using SensorDlg = CConfigWirelessDlg;
struct SensorDialogTest : EskarDialogFixture<EskarSensorSimulator, SensorDlg> {
    EskarSensorSimulator& sensor() { return *bench.instrument; }
};

// Pipe row 3 loads its K factor and offset and a 10 gallon pulse volume. A volume of 5 is below
// that minimum, so Send asks Yes/No first.
TEST_F(SensorDialogTest, TeeThreeLoadsItsValuesAndAFivePulseAsksTheTenGallonQuestion) {
    OpenDialog();
    Choose(SensorDlg::kPipeSizeId, 3);
    EXPECT_EQ(dialog->Text(1035), "1.679052");
    EXPECT_EQ(dialog->Text(1036), "-3.337804");
    EXPECT_EQ(dialog->Text(SensorDlg::kPulseVolumeId), "10.0000");
    EXPECT_EQ(dialog->SelectedRow(SensorDlg::kRateUnitId), 0);
    Type(SensorDlg::kPulseVolumeId, "5");
    // The answer queue supplies IDNO to that question, which must stop the Send before any byte is
    // written.
    bench.messages.answers = {IDNO};
    Click(SensorDlg::kSendId);
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text,
              "This tee size has a minimum rate of 10 Gallons/Pulse\nDo you want to continue "
              "anyway?");
    EXPECT_EQ(bench.messages.boxes[0].caption, "Warning");
    EXPECT_EQ(bench.messages.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(bench.sent.empty());
}

// Each answer to the large-volume alert is checked: OK writes 20000 and Cancel writes nothing.
TEST_F(SensorDialogTest, ALargePulseVolumeRaisesTheAlertAndOkSendsIt) {
    struct Case {
        int answer;
        bool sent;
    } cases[] = {{IDOK, true}, {IDCANCEL, false}};
    for (const auto& c : cases) {
        // pulseX is reset on each pass because the OK case has already written 20000 into the
        // simulator. Without the reset, the Cancel case would seem to have sent it.
        sensor().pulseX = 1.0f;
        OpenDialog();
        Type(SensorDlg::kPulseVolumeId, "20000");
        bench.messages.answers = {c.answer};
        Click(SensorDlg::kSendId);
        // At least one box is required, since after OK the Send may raise more.
        ASSERT_GE(bench.messages.boxes.size(), 1u);
        EXPECT_EQ(bench.messages.boxes[0].caption, "Alert");
        EXPECT_EQ(bench.messages.boxes[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(bench.messages.boxes[0].icon, MsgIcon::Warning);
        EXPECT_EQ(sensor().pulseX == 20000.0f, c.sent);
        // The volume goes out with two decimals here, "20000.00".
        EXPECT_EQ(bench.sent.find("X=20000.00\r") != std::string::npos, c.sent);
    }
}

// Code 0x0302 is no word the lists offer, yet the dialog shows it as a tee with rate row 2 and
// pipe row 2.
TEST_F(SensorDialogTest, AnotherSensorTypeShowsAsTeeAndIsSentAsTeeOnceARowIsChosen) {
    sensor().sensorCode = 0x0302;
    OpenDialog();
    EXPECT_TRUE(dialog->IsChecked(SensorDlg::kTeeMountedId));
    EXPECT_EQ(dialog->SelectedRow(SensorDlg::kRateUnitId), 2);
    EXPECT_EQ(dialog->Text(SensorDlg::kRateUnitId), "l/sec");
    EXPECT_EQ(dialog->SelectedRow(SensorDlg::kPipeSizeId), 2);
    // Unchanged rows: the word goes back as the sensor holds it.
    Click(SensorDlg::kSendId);
    // The word is written in decimal, five digits.
    EXPECT_NE(bench.sent.find("U=00770\r"), std::string::npos) << bench.sent;  // hex 0302
    EXPECT_EQ(sensor().sensorCode, 0x0302);
    // In every case in this file, a chosen word has 0x11 plus the rate row in its high byte and
    // the pipe row in its low byte. So rate row 3 with the shown pipe row 2 gives 0x1402.
    Choose(SensorDlg::kRateUnitId, 3);
    Click(SensorDlg::kSendId);
    EXPECT_EQ(sensor().sensorCode, 0x1402);
}

// The dialog sends only the words it offers (a tee with one of its rate
// units and pipe sizes), and an unchanged Send writes back the word the
// sensor holds, bits no row shows included.
TEST_F(SensorDialogTest, SendsOnlyTheWordsItOffersAndAnUnchangedSendKeepsTheHeldWord) {
    // Each case lists the word held, the rows chosen (or -1 to leave them), and the word the
    // sensor must hold after the Send.
    const struct {
        std::uint16_t held;
        int rateRow;  // -1: left as shown
        int pipeRow;
        std::uint16_t sent;
    } cases[] = {
        {0x1112, -1, -1, 0x1112},  // a bit no row has
        {0x2000, -1, -1, 0x2000},  // another sensor type
        {0x1112, -1, 3, 0x1103},   // the pipe size chosen: the rate row shown stays
        {0x1112, 4, -1, 0x1502},  {0x1402, -1, 1, 0x1401},
        {0x2000, 7, 4, 0x1804},   {0x1102, 2, 2, 0x1302},
    };
    for (const auto& c : cases) {
        sensor().sensorCode = c.held;
        OpenDialog();
        if (c.rateRow >= 0) Choose(SensorDlg::kRateUnitId, c.rateRow);
        if (c.pipeRow >= 0) Choose(SensorDlg::kPipeSizeId, c.pipeRow);
        // IDYES and IDOK are queued so that any minimum-rate question or alert this Send raises is
        // accepted and the write goes ahead.
        bench.messages.answers = {IDYES, IDOK};
        Click(SensorDlg::kSendId);
        EXPECT_EQ(sensor().sensorCode, c.sent) << std::hex << c.held << " rows " << c.rateRow << "/"
                                               << c.pipeRow << ": " << bench.sent;
        // A changed word must be one of the declared rows; the sensor never gets a word outside
        // the table.
        if (c.sent != c.held) {
            bool offered = false;
            for (const AllowedRow& row : kEskarSensorCodes.rows) offered |= row.value == c.sent;
            EXPECT_TRUE(offered) << std::hex << c.sent;
        }
    }
}

// The declaration names the rows the dialog's two lists offer, by their
// names in the dialog.
TEST_F(SensorDialogTest, TheDeclaredWordsAreTheDialogsRowsByName) {
    // The declared rows are laid out rate-major, at index rate*pipes+pipe. With 5 pipe sizes, rate
    // 1 and pipe 0 is row 5. Each row is named "rate, pipe" from the two lists' texts.
    OpenDialog();
    const int rates = dialog->RowCount(SensorDlg::kRateUnitId);
    const int pipes = dialog->RowCount(SensorDlg::kPipeSizeId);
    // The row count is asserted first so the indexing below stays within the table.
    ASSERT_EQ(static_cast<std::size_t>(rates * pipes), kEskarSensorCodes.rows.size());
    for (int rate = 0; rate < rates; ++rate) {
        for (int pipe = 0; pipe < pipes; ++pipe) {
            const AllowedRow& row =
                kEskarSensorCodes.rows[static_cast<std::size_t>(rate * pipes + pipe)];
            EXPECT_EQ(row.value, EskarSensorCode(rate, pipe));
            EXPECT_EQ(QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size())),
                      dialog->RowText(SensorDlg::kRateUnitId, rate) + ", " +
                          dialog->RowText(SensorDlg::kPipeSizeId, pipe));
        }
    }
}

// Defaults loads the default K factor but leaves the other sensor type's code as it was read.
TEST_F(SensorDialogTest, DefaultsKeepTheOtherSensorsCodes) {
    sensor().sensorCode = 0x2000;
    OpenDialog();
    Click(SensorDlg::kDefaultsId);
    EXPECT_EQ(dialog->Record().SensorCode, 0x2000);
    EXPECT_EQ(dialog->Text(1035), "0.577369");
}

// Unit code 49 is not gallons, so opening warns and shows the sensor's number as the pulse volume.
TEST_F(SensorDialogTest, LitersAreShownInGallonsWithTheWarningAndSentUnchangedInVolume) {
    sensor().pulseUnitsCode = 49;
    sensor().pulseX = 2.0f;  // the sensor's own number; 2 x 3.785412 liters
    OpenDialog();
    // Opening warned; a Send with no edits writes gallons, the same volume.
    EXPECT_EQ(dialog->Text(SensorDlg::kPulseVolumeId), "2.0000");
    // With no edits, Send writes unit code 33 and the same number, and the simulator holds both
    // afterwards.
    Click(SensorDlg::kSendId);
    EXPECT_NE(bench.sent.find("D=00033\r"), std::string::npos);
    EXPECT_NE(bench.sent.find("X=2.000000\r"), std::string::npos);
    EXPECT_EQ(sensor().pulseUnitsCode, 33);
    EXPECT_FLOAT_EQ(sensor().pulseX, 2.0f);

    // The warning stands for every code but gallons itself.
    sensor().pulseUnitsCode = 49;
    bench.messages.boxes.clear();
    Click(SensorDlg::kRefreshId);
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text,
              "Invalid Pulse Output Units, Re-Send Configuration To EskarWS");
}

// Silence starts after opening, so the dialog loads normally and only the Send's firmware read
// fails. The K factor is then never written, and Send stays enabled for another try.
TEST_F(SensorDialogTest, AFailedFirmwareReadStopsTheSendWithCommError) {
    OpenDialog();
    Choose(SensorDlg::kPipeSizeId, 4);
    sensor().faults.silent = true;
    Click(SensorDlg::kSendId);
    ASSERT_EQ(bench.Texts().size(), 1u);
    EXPECT_EQ(bench.Texts()[0], "Error Communicating to Module, Check Serial and Power Cables");
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes[0].caption, "Comm Error");
    EXPECT_EQ(bench.sent.find("K="), std::string::npos);
    EXPECT_TRUE(dialog->IsEnabled(SensorDlg::kSendId));
}

// Pipe row 4 writes its K factor. ignoredWrites staying 0 shows the simulator took every write,
// and no box follows a successful Send.
TEST_F(SensorDialogTest, KeyedFirmwareTakesTheSendAndNoPipeSizeRowIsRefused) {
    OpenDialog();
    Choose(SensorDlg::kPipeSizeId, 4);
    Click(SensorDlg::kSendId);
    EXPECT_FLOAT_EQ(sensor().kFactor, 2.98998f);
    EXPECT_EQ(sensor().ignoredWrites, 0);
    EXPECT_TRUE(bench.messages.boxes.empty()) << "no Load Complete box";

    // Pipe byte 7 matches no row, so the pipe list shows none. Send then refuses with one message
    // and writes nothing.
    sensor().sensorCode = 0x1107;
    OpenDialog();
    EXPECT_EQ(dialog->SelectedRow(SensorDlg::kPipeSizeId), -1);
    Click(SensorDlg::kSendId);
    ASSERT_EQ(bench.Texts().size(), 1u);
    EXPECT_TRUE(bench.sent.empty());
}

// The dialog is opened by hand rather than through OpenDialog, so the message raised while opening
// is kept for the check. The defaults are still shown after it.
TEST_F(SensorDialogTest, NoSensorShowsTheDefaultsAfterItsMessage) {
    sensor().faults.silent = true;
    dialog = std::make_unique<SensorDlg>(bench.main, "Idle", "Online");
    DialogBench<EskarSensorSimulator>::Open(*dialog);
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kNotAll});
    EXPECT_EQ(dialog->Text(1035), "0.577369");
    EXPECT_EQ(dialog->SelectedRow(SensorDlg::kPipeSizeId), 2);
}

// ---- pulse receiver

using PulseDlg = CConfigWReceiverDlg;
struct PulseDialogTest : EskarDialogFixture<EskarReceiverSimulator, PulseDlg> {
    EskarReceiverSimulator& receiver() { return *bench.instrument; }
};

// 0x9A000000 has its top bit set and must show as the unsigned 2583691264, not a negative number.
// Send writes it back as eight hex digits.
TEST_F(PulseDialogTest, SerialNumberShownUnsignedAndWrittenBackUnchanged) {
    receiver().serialNumber = 0x9A000000u;
    receiver().pulseVolume = 0.123457f;
    OpenDialog();
    EXPECT_EQ(dialog->Text(PulseDlg::kSerialId), "2583691264");
    EXPECT_EQ(dialog->Text(PulseDlg::kPulseVolumeId), "0.123457");
    Click(PulseDlg::kSendId);
    // An unchanged Send writes s, x, w, u and l in that order, then reads back with v.
    EXPECT_EQ(Written("v\r"), "s=9A000000\rx=3DFCD706\rw=0032\ru=00\rl=0\r");
    EXPECT_TRUE(bench.messages.boxes.empty());
}

// Volume row 2 sets the units byte to 0x20, so the volume row sits in the high nibble.
TEST_F(PulseDialogTest, CubicFeetLabelsTheVolumeAndSendsItsUnitsByte) {
    OpenDialog();
    Choose(PulseDlg::kVolumeUnitId, 2);
    EXPECT_EQ(dialog->Text(PulseDlg::kVolumeUnitLabelId), "Cubic Feet");
    Click(PulseDlg::kSendId);
    EXPECT_NE(Written("v\r").find("u=20\r"), std::string::npos);
    EXPECT_EQ(receiver().unitsByte, 0x20u);
}

// High nibble 7 has no volume row, so that list shows none, while low nibble 3 selects rate row 3.
// Send keeps 0x73 whole.
TEST_F(PulseDialogTest, AVolumeUnitOutsideTheListKeepsTheUnitsOwnNibble) {
    receiver().unitsByte = 0x73;
    OpenDialog();
    EXPECT_EQ(dialog->SelectedRow(PulseDlg::kVolumeUnitId), -1);
    EXPECT_EQ(dialog->SelectedRow(PulseDlg::kRateUnitId), 3);
    Click(PulseDlg::kSendId);
    EXPECT_NE(Written("v\r").find("u=73\r"), std::string::npos) << Written("v\r");
}

// 4294967296 is one past the largest 32-bit value. Both it and an empty entry are refused, and the
// serial number stays at the simulator's 100.
TEST_F(PulseDialogTest, SerialNumbersBeyondThirtyTwoBitsAreRefused) {
    OpenDialog();
    for (const char* typed : {"4294967296", ""}) {
        bench.messages.boxes.clear();
        Type(PulseDlg::kSerialId, QString::fromLatin1(typed));
        Click(PulseDlg::kSendId);
        ASSERT_EQ(bench.messages.boxes.size(), 1u) << typed;
        EXPECT_EQ(bench.messages.boxes[0].caption, "Serial Number Error");
        EXPECT_TRUE(bench.sent.empty()) << typed;
    }
    EXPECT_EQ(receiver().serialNumber, 100u);
}

// The reply lacks keys the dialog needs. The dialog reports it, shows what was read, and sends v
// only once, without retrying.
TEST_F(PulseDialogTest, AReplyWithoutAllKeysSaysSoAndShowsWhatWasRead) {
    receiver().keysOutOfOrder = true;
    OpenDialog();
    Click(PulseDlg::kRefreshId);
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kNotAll});
    ASSERT_FALSE(bench.messages.boxes.empty());
    EXPECT_EQ(bench.messages.boxes[0].caption, "Comm Error");
    EXPECT_EQ(CountOf(bench.sent, "v\r"), 1) << "one attempt";
}

// ---- frequency receiver

using FreqDlg = CConfigWReceiverFreqDlg;
struct FreqDialogTest : EskarDialogFixture<EskarFreqReceiverSimulator, FreqDlg> {
    EskarFreqReceiverSimulator& receiver() { return *bench.instrument; }
};

// The default K factor and offset are shown. An unchanged Send writes s, k, o, c and l, then reads
// back with v.
TEST_F(FreqDialogTest, AnUnchangedSendWritesBackWhatTheUnitHolds) {
    OpenDialog();
    EXPECT_EQ(dialog->Text(1035), "0.577369");
    EXPECT_EQ(dialog->Text(1036), "-2.751717");
    Click(FreqDlg::kSendId);
    EXPECT_EQ(Written("v\r"), "s=00000064\rk=3F13CE74\ro=C0301C22\rc=3C23D70A\rl=0\r");
    EXPECT_FLOAT_EQ(receiver().kFactor, 0.577369f);
}

// Both bounds are inclusive: 0.001 and 1.0 pass, while 0.0005 and 1.5 are refused with the entry
// left as typed.
TEST_F(FreqDialogTest, FilterCoefficientOutsideItsRangeIsRefused) {
    struct Case {
        const char* filter;
        bool accepted;
    } cases[] = {{"0.0005", false}, {"1.5", false}, {"0.001", true}, {"1.0", true}};
    for (const auto& c : cases) {
        // The dialog is reopened on each pass, which clears the sent bytes and boxes from the last
        // case.
        OpenDialog();
        Type(FreqDlg::kFilterId, QString::fromLatin1(c.filter));
        Click(FreqDlg::kSendId);
        EXPECT_EQ(!bench.sent.empty(), c.accepted) << c.filter;
        if (c.accepted) continue;
        ASSERT_EQ(bench.messages.boxes.size(), 1u);
        EXPECT_EQ(bench.messages.boxes[0].text,
                  "Error In Filter Coefficient, Value Must Be Between 0.001 and 1.0");
        EXPECT_EQ(bench.messages.boxes[0].caption, "Filter Coeff. Error");
        EXPECT_EQ(dialog->Text(FreqDlg::kFilterId), c.filter) << "the entry stays";
    }
}

}  // namespace
