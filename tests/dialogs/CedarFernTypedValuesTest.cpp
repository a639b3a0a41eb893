// A value typed for a Cedar or a Fern reaches the instrument as typed or is
// refused with the setting's allowed range or rows, and nothing at all is
// sent: on the command line and in the dialogs. The dialogs' keys follow
// the workflow's table of decimal and signed fields.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <sstream>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "dialogs/CConfigCedarDlg.h"
#include "dialogs/CConfigFernDlg.h"
#include "sim/models/CedarSimulator.h"
#include "sim/models/FernSimulator.h"

namespace {

using vantrel::sim::CedarSimulator;
using vantrel::sim::FernSimulator;

DriverContext On(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    return context;
}

struct Typed {
    std::string assignment;
    // Refused: the whole message; accepted: empty.
    std::string refusal;
    // Accepted: the command that carries it.
    std::string command;
};

const std::string kDelays = "a whole number from 0 to 65535 seconds";
const std::string kModes = "one of 0 (Disabled), 1 (Enabled), 2 (Enabled, Latched)";
const std::string kCedarRates =
    "one of 1 (gpm), 60 (gph), 0.0630902 (l/sec), 3.785412 (l/min), 227.1247 (l/hr), "
    "0.002228009 (ft3/sec), 0.1336806 (ft3/min), 8.020833 (ft3/hr), 6.30902e-05 (m3/sec), "
    "0.003785412 (m3/min), 0.2271247 (m3/hr)";
const std::string kFernRates = "one of 1 (gpm), 60 (gph), 0.0630902 (l/sec), 3.785412 (l/min)";
const std::string kFilters = "from 0 to 18 in steps of 2";

// A value outside what the setting takes.
Typed Refused(const std::string& name, const std::string& value, const std::string& allowed) {
    return {name + "=" + value, name + " must be " + allowed + "\n", ""};
}
// A text that is no value of the setting's kind at all.
Typed NotValid(const std::string& name, const std::string& text, const std::string& allowed) {
    return {name + "=" + text,
            "'" + text + "' is not a valid value for " + name + " (it must be " + allowed + ")\n",
            ""};
}
// A number whose integer part the ten-character command would cut.
Typed TooLarge(const std::string& name, const std::string& value) {
    return {name + "=" + value,
            name + " " + value + " is too large for the instrument's ten-character setting\n", ""};
}
Typed Sent(const std::string& assignment, const std::string& command) {
    return {assignment, "", command};
}

std::vector<Typed> CedarTyped() {
    return {
        Refused("UnitsCode", "9", "one of 0 (unit set by RateFactor)"),
        Refused("UnitsCode", "1", "one of 0 (unit set by RateFactor)"),
        Sent("UnitsCode=0", "u=0000\r"),
        Refused("HighAlarmMode", "7", kModes),
        Refused("HighAlarmMode", "-1", kModes),
        Refused("LowAlarmMode", "3", kModes),
        Sent("HighAlarmMode=0", "p=0000\r"),
        Sent("LowAlarmMode=2", "q=0002\r"),
        Refused("HighSetDelay", "-5", kDelays),
        Refused("HighSetDelay", "70000", kDelays),
        Refused("HighReleaseDelay", "65536", kDelays),
        Refused("LowSetDelay", "-1", kDelays),
        Refused("LowReleaseDelay", "100000", kDelays),
        NotValid("HighSetDelay", "5.5", kDelays),
        NotValid("LowSetDelay", "", kDelays),
        NotValid("HighReleaseDelay", "1,5", kDelays),
        Sent("HighSetDelay=65535", "$=65535\r"),
        Sent("LowReleaseDelay=0", "&=0000\r"),
        Refused("RateFactor", "0.5", kCedarRates),
        Refused("RateFactor", "-1", kCedarRates),
        Refused("RateFactor", "0", kCedarRates),
        Sent("RateFactor=0.0000630902", "m=0.000063\r"),
        Sent("RateFactor=227.1247", "m=227.1247\r"),
        Sent("RateFactor=0.06309", "m=0.063090\r"),
        Refused("ValueN", "2", "one of 1 (factory value)"),
        Sent("ValueN=1", "n=1.000000\r"),
        TooLarge("KFactor", "123456789"),
        TooLarge("Offset", "-12345678"),
        TooLarge("HighSetPoint", "123456789"),
        Sent("HighSetPoint=130", "e=130.0000\r"),
    };
}

std::vector<Typed> FernTyped() {
    return {
        Refused("FilterCoefficient", "-2", kFilters),
        Refused("FilterCoefficient", "1000", kFilters),
        Refused("FilterCoefficient", "7", kFilters),
        Refused("FilterCoefficient", "20", kFilters),
        Refused("FilterCoefficient", "2.5", kFilters),
        Sent("FilterCoefficient=0", "n=0.000000\r"),
        Sent("FilterCoefficient=18", "n=18.00000\r"),
        Refused("RateFactor", "0.5", kFernRates),
        Refused("RateFactor", "227.1247", kFernRates),
        Sent("RateFactor=0.06309", "m=0.063090\r"),
        Sent("RateFactor=60", "m=60.00000\r"),
        TooLarge("Rate20mA", "123456789"),
        TooLarge("KFactor", "123456789"),
        Sent("Rate20mA=250.5", "h=250.5000\r"),
        Sent("Rate4mA=-50", "l=-50.0000\r"),
    };
}

template <class Simulator>
void CheckTyped(Model model, const Typed& c) {
    const std::string where = std::string(InfoOf(model).name) + ", " + c.assignment;
    DialogBench<Simulator> bench;
    const ModelBinding& binding = BindingOf(model);
    const ModelVariant& variant = binding.variants.front();
    std::ostringstream checkErr;
    EXPECT_EQ(CheckAssignments(binding, variant, {c.assignment}, checkErr), c.refusal.empty())
        << where << ": " << checkErr.str();
    std::ostringstream out, err;
    const int code = SetSettings(binding, variant, On(bench.port), {c.assignment}, out, err);
    if (!c.refusal.empty()) {
        EXPECT_EQ(code, 2) << where;
        EXPECT_EQ(err.str(), c.refusal) << where;
        EXPECT_EQ(bench.sent, "") << where << ": nothing at all is sent";
    } else {
        EXPECT_EQ(code, 0) << where << ": " << err.str();
        EXPECT_NE(bench.sent.find(c.command), std::string::npos) << where << ": " << bench.sent;
    }
}

TEST(CedarFernTypedValues, TheCommandLineSendsWhatTheDialogOffersAndRefusesTheRest) {
    for (const Typed& c : CedarTyped()) CheckTyped<CedarSimulator>(Model::Cedar, c);
    for (const Typed& c : FernTyped()) CheckTyped<FernSimulator>(Model::Fern, c);
}

TEST(CedarFernTypedValues, AFernRangeTurnedUpsideDownIsRefusedOnceTheOtherEndIsRead) {
    // The other end is the instrument's: known after the read, before any
    // write.
    DialogBench<FernSimulator> bench;
    bench.instrument->rate4mA = 0.0f;
    bench.instrument->rate20mA = 100.0f;
    const ModelBinding& binding = BindingOf(Model::Fern);
    std::ostringstream out, err;
    EXPECT_EQ(
        SetSettings(binding, binding.variants.front(), On(bench.port), {"Rate4mA=200"}, out, err),
        1);
    EXPECT_EQ(err.str(),
              "Invalid Analog Loop Settings: High Setting must be greater than Low Setting; "
              "nothing was sent\n");
    EXPECT_EQ(bench.sent, "v\r") << "only the read";
    EXPECT_EQ(bench.instrument->rate4mA, 0.0f);

    std::ostringstream equalOut, equalErr;
    EXPECT_EQ(SetSettings(binding, binding.variants.front(), On(bench.port), {"Rate4mA=100"},
                          equalOut, equalErr),
              0)
        << "equal ends pass: " << equalErr.str();
    EXPECT_EQ(bench.instrument->rate4mA, 100.0f);
}

// The dialogs: a typed entry the instrument would get as another number is
// refused with a message naming the field, and nothing is sent.
template <class Dialog, class Simulator>
struct EntryCase {
    std::vector<std::pair<int, const char*>> texts;
    std::string message;  // empty: sent, with `command` among the writes
    std::string command;
};

template <class Dialog, class Simulator>
void CheckEntries(const std::vector<EntryCase<Dialog, Simulator>>& cases) {
    for (const auto& c : cases) {
        DialogBench<Simulator> bench;
        Dialog dialog(bench.main, "Idle", "Online");
        DialogBench<Simulator>::Open(dialog);
        ASSERT_TRUE(bench.messages.boxes.empty());
        bench.sent.clear();
        std::string where;
        for (const auto& [id, text] : c.texts) {
            dialog.SetText(id, QString::fromUtf8(text));
            where += std::to_string(id) + "=\"" + text + "\" ";
        }
        dialog.template ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        ASSERT_FALSE(bench.messages.boxes.empty()) << where;
        if (!c.message.empty()) {
            EXPECT_EQ(bench.messages.boxes.front().text.toStdString(), c.message) << where;
            EXPECT_EQ(bench.messages.boxes.size(), 1u) << where;
            EXPECT_EQ(bench.sent, "") << where << ": nothing at all is sent";
        } else {
            EXPECT_EQ(bench.messages.boxes.back().caption, "Load Complete")
                << where << bench.messages.boxes.back().text.toStdString();
            EXPECT_NE(bench.sent.find(c.command), std::string::npos) << where << bench.sent;
        }
    }
}

TEST(CedarDialogEntries, DelaysAreWholeSecondsAndNoNumberIsCutInItsIntegerPart) {
    using Dlg = CConfigCedarDlg;
    const std::string delay = "Please enter a whole number from 0 to 65535 seconds";
    const std::vector<EntryCase<Dlg, CedarSimulator>> cases = {
        {{{Dlg::kHigh.setDelay, "5.5"}}, "Invalid High Set Point Delay:\n" + delay, ""},
        {{{Dlg::kHigh.releaseDelay, ""}}, "Invalid High Release Point Delay:\n" + delay, ""},
        {{{Dlg::kLow.setDelay, "-5"}}, "Invalid Low Set Point Delay:\n" + delay, ""},
        {{{Dlg::kLow.releaseDelay, "70000"}}, "Invalid Low Release Point Delay:\n" + delay, ""},
        {{{Dlg::kLow.releaseDelay, "1,5"}}, "Invalid Low Release Point Delay:\n" + delay, ""},
        {{{Dlg::kHigh.setDelay, "65535"}, {Dlg::kLow.releaseDelay, "0"}}, "", "$=65535\r"},
        {{{Dlg::kLow.releaseDelay, "0"}}, "", "&=0000\r"},
        {{{Dlg::kKFactorId, "123456789"}},
         "Invalid K Factor:\nThe number is too large for the instrument",
         ""},
        {{{Dlg::kOffsetId, "-12345678"}},
         "Invalid Offset:\nThe number is too large for the instrument",
         ""},
        {{{Dlg::kHigh.setPoint, "1e20"}},
         "Invalid High Set Point:\nThe number is too large for the instrument",
         ""},
        {{{Dlg::kLow.releasePoint, "-"}}, "Invalid Low Release Point:\nPlease enter a number", ""},
        {{{Dlg::kKFactorId, "12345678"}}, "", "k=12345678\r"},
    };
    CheckEntries(cases);
}

TEST(FernDialogEntries, NoNumberIsCutAndTheRangeStaysTheRightWayUp) {
    using Dlg = CConfigFernDlg;
    const std::vector<EntryCase<Dlg, FernSimulator>> cases = {
        {{{Dlg::kKFactorId, "1e20"}}, "Invalid K Factor:\nThe number is too large for the instrument",
         ""},
        {{{Dlg::kRate20mAId, "1e9"}},
         "Invalid High Setting ( 20 mA ):\nThe number is too large for the instrument",
         ""},
        {{{Dlg::kRate4mAId, "200"}, {Dlg::kRate20mAId, "100"}},
         "Invalid Analog Loop Settings:\nHigh Setting must be greater than Low Setting",
         ""},
        {{{Dlg::kRate4mAId, ""}}, "Invalid Low Setting ( 4 mA ):\nPlease enter a number", ""},
        {{{Dlg::kRate4mAId, "100"}, {Dlg::kRate20mAId, "100"}}, "", "l=100.0000\rh=100.0000\r"},
        {{{Dlg::kRate4mAId, "-50"}, {Dlg::kRate20mAId, "12345678"}},
         "",
         "l=-50.0000\rh=12345678\r"},
    };
    CheckEntries(cases);
}

// The keys of each field, as the workflow's table gives them: "." refused a
// second time in a decimal field, minus negating a signed one.
struct KeyRow {
    int id;
    bool decimal;
    bool isSigned;
};

template <class Dialog, class Simulator>
void CheckKeys(const std::vector<KeyRow>& rows) {
    DialogBench<Simulator> bench;
    bench.instrument->faults.silent = true;
    Dialog dialog(bench.main, "Idle", "Online");
    DialogBench<Simulator>::Open(dialog);
    for (const KeyRow& row : rows) {
        auto* field = dialog.template ControlAs<QLineEdit>(row.id);
        ASSERT_NE(field, nullptr) << row.id;
        field->setEnabled(true);
        field->setText(QStringLiteral("25"));
        field->setCursorPosition(1);
        QTest::keyClick(field, Qt::Key_Period);
        field->end(false);
        QTest::keyClick(field, Qt::Key_Period);
        EXPECT_EQ(field->text(), row.decimal ? "2.5" : "2.5.") << row.id;
        field->setText(QStringLiteral("2.5"));
        field->setCursorPosition(3);
        QTest::keyClick(field, Qt::Key_Minus);
        EXPECT_EQ(field->text(), row.isSigned ? "-2.500000" : "2.5") << row.id;
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Minus);
        EXPECT_EQ(field->text(), "-") << row.id << ": a whole selection becomes a lone minus";
    }
}

TEST(CedarFernKeys, DecimalAndSignedFieldsAsTheWorkflowTableGivesThem) {
    using Cedar = CConfigCedarDlg;
    CheckKeys<Cedar, CedarSimulator>({
        {Cedar::kKFactorId, true, true},
        {Cedar::kOffsetId, true, true},
        {Cedar::kHigh.setPoint, true, false},
        {Cedar::kHigh.releasePoint, true, false},
        {Cedar::kLow.setPoint, true, false},
        {Cedar::kLow.releasePoint, true, false},
        {Cedar::kHigh.setDelay, false, false},
        {Cedar::kHigh.releaseDelay, false, false},
        {Cedar::kLow.setDelay, false, false},
        {Cedar::kLow.releaseDelay, false, false},
    });
    using Fern = CConfigFernDlg;
    CheckKeys<Fern, FernSimulator>({
        {Fern::kKFactorId, true, true},
        {Fern::kOffsetId, true, true},
        {Fern::kRate4mAId, true, false},
        {Fern::kRate20mAId, true, false},
    });
}

}  // namespace
