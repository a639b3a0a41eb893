// A value typed for an Alder, a Birch or one of the three Eskar units
// reaches the instrument as typed or is refused with the setting's allowed
// range or rows, and nothing at all is sent: on the command line and in
// the dialogs. Codes no list row names are shown as what they are and kept;
// the user's decimal comma is a point; the status pane says where Send is.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>

#include "TypedValueCases.h"
#include "devices/EskarSensorCodes.h"
#include "devices/ReplyHelpers.h"
#include "dialogs/CConfigAlderDlg.h"
#include "dialogs/CConfigBirchDlg.h"
#include "dialogs/CConfigWReceiverDlg.h"
#include "dialogs/CConfigWReceiverFreqDlg.h"
#include "dialogs/CConfigWirelessDlg.h"
#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"
#include "sim/models/EskarSimulators.h"

namespace {

using namespace typed;
using vantrel::sim::AlderSimulator;
using vantrel::sim::BirchSimulator;
using vantrel::sim::EskarFreqReceiverSimulator;
using vantrel::sim::EskarReceiverSimulator;
using vantrel::sim::EskarSensorSimulator;

// Indexes of the Eskar's three variants, passed to CheckTyped to pick the sensor, the pulse
// receiver or the frequency receiver; each one pairs with the simulator type used beside it below.
constexpr std::size_t kSensor = 0, kPulse = 1, kFreq = 2;  // the Eskar's variants

// Each allowed-values text below must match a refusal's wording character for character, so a
// changed range or row label in a dialog needs the same change here.
const std::string kUnitsCodes =
    "one of 1 (gpm), 2 (gph), 3 (l/sec), 4 (l/min), 5 (ft3/sec), 6 (ft3/min), 7 (m3/sec), "
    "8 (m3/min)";
const std::string kAlderFilters = "a whole number from 0 to 24";
const std::string kBirchPulseUnits =
    "one of 0 (Cubic Feet), 16 (Cubic Meters), 32 (Gallons), 48 (Liters)";
const std::string kBirchWidths = "from 50 to 5000 ms in steps of 50";
const std::string kSensorPulseUnits =
    "one of 1 (Cubic Feet), 17 (Cubic Meters), 33 (Gallons), 49 (Liters)";
// Built from the same table of sensor codes the dialog offers, so these expectations follow that
// table rather than a copy of it.
const std::string kSensorCodes = AllowedText(kEskarSensorCodes);
const std::string kSensorWidths = "a whole number from 1 to 100 times 50 ms";
// Four blocks of eight values: 0 to 7, 16 to 23, 32 to 39 and 48 to 55; 9, 64 and 200 fall between
// or past them.
const std::string kUnitsBytes =
    "a whole number from 0 to 7, or a whole number from 16 to 23, or a whole number from 32 to "
    "39, or a whole number from 48 to 55";
const std::string kReceiverWidths = "a whole number from 50 to 5000 ms";
const std::string kFilters = "from 0.001 to 1";

// Each Typed case names a setting and gives one of three outcomes: the text it must be refused
// with, the exact command it must send, or that it is too large for the instrument. A refused or
// too-large case expects no traffic at all.
TEST(FlowEskarTypedValues, TheCommandLineSendsWhatTheDialogOffersAndRefusesTheRest) {
    for (const Typed& c : {
             // 0 and 9 lie just outside the units rows 1 to 8; 8, the last row, goes out padded to
             // four digits.
             Refused("UnitsCode", "9", kUnitsCodes),
             Refused("UnitsCode", "0", kUnitsCodes),
             Sent("UnitsCode=8", "u=0008\r"),
             Refused("FilterCoefficient", "25", kAlderFilters),
             Refused("FilterCoefficient", "2.5", kAlderFilters),
             Refused("FilterCoefficient", "-1", kAlderFilters),
             Sent("FilterCoefficient=24", "n=24.00000\r"),
             TooLarge("KFactor", "123456789"),
         })
        CheckTyped<AlderSimulator>(Model::Alder, c);
    for (const Typed& c : {
             // 0x31 is 49, the sensor's liters code rather than one of the Birch's four, and 255
             // and 256 sit on either side of a one-byte limit without either being accepted. Typed
             // hex such as 0x10 is read as 16 and, like 48, goes out as four hex digits, so 48
             // becomes d=0030.
             Refused("PulseUnitsCode", "0x31", kBirchPulseUnits),
             Refused("PulseUnitsCode", "255", kBirchPulseUnits),
             Refused("PulseUnitsCode", "256", kBirchPulseUnits),
             Refused("PulseUnitsCode", "-1", kBirchPulseUnits),
             Sent("PulseUnitsCode=0x10", "d=0010\r"),
             Sent("PulseUnitsCode=48", "d=0030\r"),
             Refused("UnitsCode", "9", kUnitsCodes),
             Refused("UnitsCode", "-1", kUnitsCodes),
             Sent("UnitsCode=7", "u=0007\r"),
             Refused("PulseWidth", "75", kBirchWidths),
             Refused("PulseWidth", "0", kBirchWidths),
             Refused("PulseWidth", "5050", kBirchWidths),
             Sent("PulseWidth=5000", "w=5000.000\r"),
         })
        CheckTyped<BirchSimulator>(Model::Birch, c);
    for (const Typed& c : {
             // The sensor writes codes as five decimal digits, so 33 becomes D=00033.
             Refused("PulseUnitsCode", "200", kSensorPulseUnits),
             Refused("PulseUnitsCode", "9", kSensorPulseUnits),
             Sent("PulseUnitsCode=33", "D=00033\r"),
             Refused("PulseWidth", "0", kSensorWidths),
             Refused("PulseWidth", "101", kSensorWidths),
             Refused("PulseWidth", "1.5", kSensorWidths),
             Sent("PulseWidth=2", "W=2.000000\r"),
             TooLarge("KFactor", "123456789"),
             // The words the sensor's dialog offers, and no other.
             Refused("SensorCode", "4370", kSensorCodes),
             Refused("SensorCode", "8192", kSensorCodes),
             Refused("SensorCode", "4357", kSensorCodes),
             Sent("SensorCode=4866", "U=04866\r"),
             Sent("SensorCode=6148", "U=06148\r"),
         })
        CheckTyped<EskarSensorSimulator>(Model::Eskar, c, kSensor);
    for (const Typed& c : {
             // The receiver writes its units byte as two hex digits: 55 becomes u=37 and 16
             // becomes u=10.
             Refused("UnitsByte", "9", kUnitsBytes),
             Refused("UnitsByte", "200", kUnitsBytes),
             Refused("UnitsByte", "64", kUnitsBytes),
             Sent("UnitsByte=55", "u=37\r"),
             Sent("UnitsByte=16", "u=10\r"),
             Refused("PulseWidth", "3", kReceiverWidths),
             Refused("PulseWidth", "5001", kReceiverWidths),
             Sent("PulseWidth=75", "w=004B\r"),
         })
        CheckTyped<EskarReceiverSimulator>(Model::Eskar, c, kPulse);
    for (const Typed& c : {
             // 1.5 lies above the maximum of 1 and 0 below the 0.001 minimum. An accepted
             // coefficient goes out as the eight hex digits of its IEEE-754 single-precision bit
             // pattern, so 0.5 becomes c=3F000000.
             Refused("FilterCoefficient", "1.5", kFilters),
             Refused("FilterCoefficient", "0", kFilters),
             Sent("FilterCoefficient=0.5", "c=3F000000\r"),
         })
        CheckTyped<EskarFreqReceiverSimulator>(Model::Eskar, c, kFreq);
}

// Each entry fills fields, then gives the expected message, empty when the entry is accepted, and
// the expected traffic, empty when it is refused.
TEST(EskarDialogEntries, NoNumberIsCutAndAPulseWidthIsAWholeNumberInItsRange) {
    using Sensor = CConfigWirelessDlg;
    // Appended to each field's name, so a full message reads the name, a colon, a newline and then
    // the reason.
    const std::string tooLarge = ":\nThe number is too large for the instrument";
    // Nine digits are too large while eight reach the instrument as typed, so no number is cut
    // down to fit; an empty pulse volume asks for a number instead.
    CheckEntries<Sensor, EskarSensorSimulator>(
        {
            {{{Sensor::kKFactorId, "123456789"}}, "Invalid K Factor" + tooLarge, ""},
            {{{Sensor::kOffsetId, "-12345678"}}, "Invalid Offset" + tooLarge, ""},
            {{{Sensor::kPulseVolumeId, "123456789"}}, "Invalid Pulse Volume" + tooLarge, ""},
            {{{Sensor::kPulseVolumeId, ""}}, "Invalid Pulse Volume:\nPlease enter a number", ""},
            {{{Sensor::kKFactorId, "12345678"}}, "", "K=12345678\r"},
        },
        false);
    using Pulse = CConfigWReceiverDlg;
    // Every refused width shows this same message, whatever the reason for the refusal.
    const std::string width = "Invalid Pulse Width:\nPlease enter " + kReceiverWidths;
    // 4294967346 is 2^32 + 50: cut to 32 bits it would become 50, which is in range, so its
    // refusal shows that no wrap takes place. 5000 goes out as the hex 1388.
    CheckEntries<Pulse, EskarReceiverSimulator>(
        {
            {{{Pulse::kPulseWidthId, ""}}, width, ""},
            {{{Pulse::kPulseWidthId, "99999999999"}}, width, ""},
            {{{Pulse::kPulseWidthId, "4294967346"}}, width, ""},
            {{{Pulse::kPulseWidthId, "3"}}, width, ""},
            {{{Pulse::kPulseWidthId, "5000"}}, "", "w=1388\r"},
        },
        false);
}

// A key typed into a field, as the keyboard delivers it.
void TypeKeys(QLineEdit* field, const QString& keys) {
    // Focus comes first so the key clicks reach this field, and clearing makes each call start
    // from an empty field.
    field->setFocus();
    field->clear();
    for (const QChar c : keys) {
        // keys may hold only digits, ',' and '.', the only characters this mapping is written for.
        const int key = c == QLatin1Char(',')   ? Qt::Key_Comma
                        : c == QLatin1Char('.') ? Qt::Key_Period
                                                : Qt::Key_0 + (c.unicode() - '0');
        QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::NoModifier);
    }
}

// Sets German as the default locale for its scope and restores the previous default when
// destroyed, so later tests run under the locale they started with.
struct GermanLocale {
    // A default-constructed QLocale copies the default locale in force when the guard is made, and
    // the destructor puts that locale back.
    QLocale before;
    GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanLocale() { QLocale::setDefault(before); }
};

TEST(DecimalComma, TheLocalesSeparatorIsTypedAsAPointNeverDropped) {
    // Held for the whole test, so both dialogs are built under a default locale whose decimal
    // separator is a comma.
    const GermanLocale german;
    DialogBench<AlderSimulator> bench;
    CConfigAlderDlg dialog(bench.main, "Idle", "Online");
    DialogBench<AlderSimulator>::Open(dialog);
    auto* k = dialog.ControlAs<QLineEdit>(CParameterDialogBase::kKFactorId);
    // The comma key enters a point in the field.
    TypeKeys(k, QStringLiteral("2,5"));
    EXPECT_EQ(k->text(), "2.5");
    // After "2,5" a further comma is dropped, and so is a comma typed after a real point.
    TypeKeys(k, QStringLiteral("2,5,"));
    EXPECT_EQ(k->text(), "2.5") << "a second separator is refused as a second point is";
    TypeKeys(k, QStringLiteral("2.5,"));
    EXPECT_EQ(k->text(), "2.5");
    // Retyped so the field holds 2.5 before Send. sent is cleared so that only Send's traffic is
    // searched, and there 2.5 must go out as k=2.500000.
    TypeKeys(k, QStringLiteral("2,5"));
    bench.sent.clear();
    dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
    EXPECT_NE(bench.sent.find("k=2.500000\r"), std::string::npos) << bench.sent;

    // A second bench and dialog check the frequency receiver's filter field in the same way.
    DialogBench<EskarFreqReceiverSimulator> freqBench;
    CConfigWReceiverFreqDlg freq(freqBench.main, "Idle", "Online");
    DialogBench<EskarFreqReceiverSimulator>::Open(freq);
    auto* filter = freq.ControlAs<QLineEdit>(CConfigWReceiverFreqDlg::kFilterId);
    TypeKeys(filter, QStringLiteral("0,25"));
    EXPECT_EQ(filter->text(), "0.25");
}

TEST(EskarKeys, TheFrequencyReceiversNumbersTakeOnePointEach) {
    using Freq = CConfigWReceiverFreqDlg;
    CheckKeys<Freq, EskarFreqReceiverSimulator>({
        {Freq::kKFactorId, true, false},
        {Freq::kOffsetId, true, false},
        {Freq::kFilterId, true, false},
    });
}

// ---- values no list row names, and digits a field used to drop

TEST(EskarUnlistedCodes, AreShownAsTheirNumbersAndKeptByAnUnchangedSend) {
    {
        // A pulse units code outside the sensor's four rows, held together with a pulse volume of
        // 2.5.
        DialogBench<EskarSensorSimulator> bench;
        bench.instrument->pulseUnitsCode = 200;
        bench.instrument->pulseX = 2.5f;
        CConfigWirelessDlg dialog(bench.main, "Idle", "Online");
        DialogBench<EskarSensorSimulator>::Open(dialog);
        // The unlisted code shows as its number in the unit label, and the volume shows with four
        // decimals.
        EXPECT_EQ(dialog.Text(CConfigWirelessDlg::kPulseVolumeUnitId), "unit code 200");
        EXPECT_EQ(dialog.Text(CConfigWirelessDlg::kPulseVolumeId), "2.5000");
        // One OK is queued for the box that Send raises; afterwards the code and the volume must
        // both be unchanged.
        bench.messages.answers = {IDOK};
        dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        EXPECT_EQ(bench.instrument->pulseUnitsCode, 200);
        EXPECT_EQ(bench.instrument->pulseX, 2.5f);
    }
    {
        DialogBench<EskarReceiverSimulator> bench;
        // 200 lies in none of the receiver's allowed byte blocks, so no row is selected and the
        // list holds its own text instead.
        bench.instrument->unitsByte = 200;
        CConfigWReceiverDlg dialog(bench.main, "Idle", "Online");
        DialogBench<EskarReceiverSimulator>::Open(dialog);
        EXPECT_EQ(dialog.SelectedRow(CConfigWReceiverDlg::kVolumeUnitId), -1);
        EXPECT_EQ(dialog.HeldText(CConfigWReceiverDlg::kVolumeUnitId),
                  "unit code 12 (not in the list)");
        EXPECT_EQ(dialog.Text(CConfigWReceiverDlg::kVolumeUnitLabelId), "unit code 12");
        // A Send with nothing changed leaves the byte at 200.
        dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        EXPECT_EQ(bench.instrument->unitsByte, 200u);
    }
}

TEST(EskarSensorPulseVolume, ShowsTheDigitsAnUnchangedSendNeedsToWriteBackWhatWasRead) {
    // Each case pairs a held float with the text it must show. Digits beyond four decimals appear
    // only where they are needed, as 0.12345 shows, and an unchanged Send must write back the held
    // float exactly.
    const struct {
        float held;
        const char* shown;
    } cases[] = {
        {0.12345f, "0.12345"}, {2.0f, "2.0000"}, {1234.567f, "1234.5670"}, {10.0f, "10.0000"}};
    for (const auto& c : cases) {
        DialogBench<EskarSensorSimulator> bench;
        bench.instrument->pulseX = c.held;
        // Answers are used in order by the boxes that appear: two OKs while opening, then Yes and
        // OK for the boxes that Send raises.
        bench.messages.answers = {IDOK, IDOK};
        CConfigWirelessDlg dialog(bench.main, "Idle", "Online");
        DialogBench<EskarSensorSimulator>::Open(dialog);
        EXPECT_EQ(dialog.Text(CConfigWirelessDlg::kPulseVolumeId), c.shown);
        bench.messages.answers = {IDYES, IDOK};
        dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        EXPECT_EQ(bench.instrument->pulseX, c.held) << c.shown << ": " << bench.sent;
    }
}

TEST(BirchPulseVolume, ShowsTheDigitsAnUnchangedSendNeedsToWriteBackWhatWasRead) {
    // For unit code 0x30 the held value is shown divided by 3.785412, so 7.570824 shows as 2.0000
    // and 1.234567 as 0.326138; for 0x20 the held value is shown as it is.
    const struct {
        std::int32_t unitsCode;
        float held;  // in the unit of the code
        const char* shown;
    } cases[] = {{0x20, 0.123457f, "0.123457"},
                 {0x20, 2.0f, "2.0000"},
                 {0x30, 7.570824f, "2.0000"},
                 {0x30, 1.234567f, "0.326138"}};
    for (const auto& c : cases) {
        DialogBench<BirchSimulator> bench;
        bench.instrument->pulseUnitsCode = c.unitsCode;
        bench.instrument->unitsCode = c.unitsCode == 0x30 ? 4 : 1;  // l/min, gpm
        bench.instrument->pulseVolume = c.held;
        CConfigBirchDlg dialog(bench.main, "Idle", "Online");
        DialogBench<BirchSimulator>::Open(dialog);
        EXPECT_EQ(dialog.Text(CConfigBirchDlg::kPulseVolumeId), c.shown);
        dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        // Both sides pass through FloatSetting, so the held value and the value written back are
        // compared as x commands would carry them, not as raw floats.
        EXPECT_EQ(FloatSetting("x", bench.instrument->pulseVolume), FloatSetting("x", c.held))
            << c.shown << ": " << bench.sent;
    }
}

// ---- the status pane

TEST(EskarStatus, AStoppedSendEndsAtIdleAndTheReceiversStartAtSendingParameters) {
    {
        // The sensor's tee question answered No, and its alert cancelled.
        DialogBench<EskarSensorSimulator> bench;
        CConfigWirelessDlg dialog(bench.main, "Idle", "Online");
        DialogBench<EskarSensorSimulator>::Open(dialog);
        // A small and a large volume each get No to the first question and Cancel to the alert: a
        // box must appear, nothing may be sent and the status must end at Idle.
        for (const char* volume : {"0.5", "20000"}) {
            dialog.SetText(CConfigWirelessDlg::kPulseVolumeId, QString::fromLatin1(volume));
            bench.messages.answers = {IDNO, IDCANCEL};
            // Boxes and traffic are cleared for each volume, so each check sees only its own Send.
            bench.messages.boxes.clear();
            bench.sent.clear();
            dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
            EXPECT_FALSE(bench.messages.boxes.empty()) << volume;
            EXPECT_EQ(bench.sent, "") << volume;
            EXPECT_EQ(dialog.StatusText(0), "Idle") << volume;
        }
    }
    {
        DialogBench<EskarFreqReceiverSimulator> bench;
        CConfigWReceiverFreqDlg dialog(bench.main, "Idle", "Online");
        DialogBench<EskarFreqReceiverSimulator>::Open(dialog);
        QString during;
        // onShow records the status pane at the moment a box appears, so the status during Send
        // can be checked after Send has returned.
        bench.messages.onShow = [&](const auto&) { during = dialog.StatusText(0); };
        // 1.5 is above the filter's maximum of 1, so Send stops at one error box.
        dialog.SetText(CConfigWReceiverFreqDlg::kFilterId, QStringLiteral("1.5"));
        dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        ASSERT_EQ(bench.messages.boxes.size(), 1u);
        EXPECT_EQ(bench.messages.boxes[0].caption, "Filter Coeff. Error");
        EXPECT_EQ(during, "Sending Parameters");
        EXPECT_EQ(dialog.StatusText(0), "Idle");
    }
    {
        DialogBench<EskarReceiverSimulator> bench;
        CConfigWReceiverDlg dialog(bench.main, "Idle", "Online");
        DialogBench<EskarReceiverSimulator>::Open(dialog);
        QString during;
        bench.messages.onShow = [&](const auto&) { during = dialog.StatusText(0); };
        // An empty serial number is refused before any s= command goes out.
        dialog.SetText(CConfigWReceiverDlg::kSerialId, QString());
        dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        ASSERT_EQ(bench.messages.boxes.size(), 1u);
        EXPECT_EQ(bench.messages.boxes[0].caption, "Serial Number Error");
        EXPECT_EQ(during, "Sending Parameters");
        EXPECT_EQ(dialog.StatusText(0), "Idle");
        EXPECT_EQ(bench.sent.find("s="), std::string::npos);
    }
}

}  // namespace
