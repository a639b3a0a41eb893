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
#include "TypedValueCases.h"
#include "dialogs/CConfigCedarDlg.h"
#include "dialogs/CConfigFernDlg.h"
#include "sim/models/CedarSimulator.h"
#include "sim/models/FernSimulator.h"

namespace {

using vantrel::sim::CedarSimulator;
using vantrel::sim::FernSimulator;

using namespace typed;

// Each refusal quotes its allowed range verbatim, so these texts must match the command line's
// messages character for character.
const std::string kDelays = "a whole number from 0 to 65535 seconds";
const std::string kModes = "one of 0 (Disabled), 1 (Enabled), 2 (Enabled, Latched)";
// There are eleven rate rows, each given as its value and unit name.
const std::string kCedarRates =
    "one of 1 (gpm), 60 (gph), 0.0630902 (l/sec), 3.785412 (l/min), 227.1247 (l/hr), "
    "0.002228009 (ft3/sec), 0.1336806 (ft3/min), 8.020833 (ft3/hr), 6.30902e-05 (m3/sec), "
    "0.003785412 (m3/min), 0.2271247 (m3/hr)";
// The Fern offers the first four of the Cedar's rate rows, so 227.1247 is refused here although
// the Cedar accepts it.
const std::string kFernRates = "one of 1 (gpm), 60 (gph), 0.0630902 (l/sec), 3.785412 (l/min)";
// Values 7 and 2.5 fall between steps and are refused, and 20 lies past the end of the range.
const std::string kFilters = "from 0 to 18 in steps of 2";

// The cases cover both ends of each range: delays of 65535 and 0 are sent as "$=65535" and
// "&=0000", while 65536 and -1 are refused. A typed rate that differs from a row only beyond the
// digits the command carries is sent: 0.06309 goes out as "m=0.063090".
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

// Filters 0 and 18 are the ends of the range and are sent. Of the rates, 60 is a Fern row, written
// "m=60.00000", while 227.1247 is a Cedar row only.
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

TEST(CedarFernTypedValues, TheCommandLineSendsWhatTheDialogOffersAndRefusesTheRest) {
    // Each case runs against the simulator of its own model.
    for (const Typed& c : CedarTyped()) CheckTyped<CedarSimulator>(Model::Cedar, c);
    for (const Typed& c : FernTyped()) CheckTyped<FernSimulator>(Model::Fern, c);
}

TEST(CedarFernTypedValues, AFernRangeTurnedUpsideDownIsRefusedOnceTheOtherEndIsRead) {
    // The other end is the instrument's: known after the read, before any
    // write.
    DialogBench<FernSimulator> bench;
    // The instrument starts by holding a 4 mA end of 0 and a 20 mA end of 100.
    bench.instrument->rate4mA = 0.0f;
    bench.instrument->rate20mA = 100.0f;
    const ModelBinding& binding = BindingOf(Model::Fern);
    std::ostringstream out, err;
    // Here 200 would put the 4 mA end above the held 20 mA end of 100, so the command returns 1.
    EXPECT_EQ(
        SetSettings(binding, binding.variants.front(), On(bench.port), {"Rate4mA=200"}, out, err),
        1);
    EXPECT_EQ(err.str(),
              "Invalid Analog Loop Settings: High Setting must be greater than Low Setting; "
              "nothing was sent\n");
    // Nothing but the read command went out, so the refusal came before any write.
    EXPECT_EQ(bench.sent, "v\r") << "only the read";
    EXPECT_EQ(bench.instrument->rate4mA, 0.0f);

    std::ostringstream equalOut, equalErr;
    // Ends that are equal, 100 and 100, are accepted and written.
    EXPECT_EQ(SetSettings(binding, binding.variants.front(), On(bench.port), {"Rate4mA=100"},
                          equalOut, equalErr),
              0)
        << "equal ends pass: " << equalErr.str();
    EXPECT_EQ(bench.instrument->rate4mA, 100.0f);
}

TEST(CedarDialogEntries, DelaysAreWholeSecondsAndNoNumberIsCutInItsIntegerPart) {
    using Dlg = CConfigCedarDlg;
    const std::string delay = "Please enter a whole number from 0 to 65535 seconds";
    // Each case lists the texts typed into fields, the expected message and the expected commands.
    // Where a message is expected no commands are, and the reverse. An eight-digit K factor of
    // 12345678 goes out whole, while 123456789 is refused.
    const std::vector<EntryCase> cases = {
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
    CheckEntries<Dlg, CedarSimulator>(cases);
}

TEST(FernDialogEntries, NoNumberIsCutAndTheRangeStaysTheRightWayUp) {
    using Dlg = CConfigFernDlg;
    // Low 200 above high 100 is refused, as on the command line. Equal ends of 100 are written low
    // first, then high.
    const std::vector<EntryCase> cases = {
        {{{Dlg::kKFactorId, "1e20"}},
         "Invalid K Factor:\nThe number is too large for the instrument",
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
    CheckEntries<Dlg, FernSimulator>(cases);
}

TEST(CedarFernKeys, DecimalAndSignedFieldsAsTheWorkflowTableGivesThem) {
    using Cedar = CConfigCedarDlg;
    // The K factor and offset have both flags set. The set points have only the first, and the
    // delays neither.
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
