// The Grove driver against scripted replies and its simulator: the variant
// from the identification, the keys each variant needs, the direction labels
// of the second exchange, the unit lookups, and the exact bytes, order and
// pacing of the writes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "devices/CGroveDevice.h"
#include "devices/ReplyHelpers.h"
#include "sim/ScriptedInstrument.h"
#include "sim/models/GroveSimulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::GroveSimulator;
using vantrel::sim::ScriptedInstrument;

// Common keys: k 10, o 0, m 1 (gpm), i 4, n 4, f 100, g 1 (gallons),
// total 10, d 2, t 1.
const std::string kCommonLines =
    "\r\nv3.01\r\nz=0012\r\nk=82200000\r\no=00000000\r\nm=7F000000\r\ni=81000000"
    "\r\nn=81000000\r\nf=85480000\r\ng=7F000000\r\ntotal=82200000\r\nd=0002\r\nt=7F000000";
// These are the analog variant's lines. h carries the same word as f, so Rate20mA reads as 100.
// Removing "20ma" makes an analog read incomplete.
const std::string kAnalogLines = "\r\nh=85480000\r\nl=00000000\r\n4ma=0320\r\n20ma=0FA0";
// These are the pulse variant's lines. A pulse read without p= is incomplete.
const std::string kPulseLines = "\r\nw=85480000\r\nx=81000000\r\ny=7F000000\r\np=0001";
// In the bidirectional pulse lines, p=0002 becomes OutputMode 2, and the single y key is replaced
// by ya and yb, both of which are required.
const std::string kBidiPulseLines =
    "\r\nw=85480000\r\nx=81000000\r\np=0002\r\nya=7F000000\r\nyb=7F000000";
// These lines are needed by both bidirectional variants. direction gives the flow direction
// character, total_B carries the same word as i and n (4), and e is read as hex, giving 0xA1.
const std::string kBidiLines = "\r\ndirection=B\r\ntotal_B=81000000\r\ne=00A1";
// This is the answer to the second command, "d". dira fills LabelA and dirb fills LabelB, each on
// its own CR LF-ended line.
const std::string kLabels = "\r\ndira=north\r\ndirb=south\r\n";

// The identification line comes first after a CRLF, and the variant is decided from its text.
std::string Reply(const std::string& identification, const std::string& variantLines) {
    return "\r\n" + identification + kCommonLines + variantLines + "\r\n";
}

// This is the same replace-first-occurrence helper as above. A missing from still fails the
// running test.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Passing a line with its leading CRLF removes that whole line from the reply.
std::string Without(std::string text, const std::string& line) {
    return Replace(std::move(text), line, "");
}

// The reply is scripted for "v". An answer for "d" is scripted only when labels are given, so
// unlabelled cases leave "d" unanswered.
struct ScriptedGrove {
    std::shared_ptr<ScriptedInstrument> instrument = std::make_shared<ScriptedInstrument>();
    PortOnVirtualTime rig{instrument, false, Model::Grove};
    ScriptedGrove(const std::string& reply, const std::string& labels = "") {
        instrument->expect("v", reply);
        if (!labels.empty()) instrument->expect("d", labels);
    }
    int Read(GroveRecord& record) { return CGroveDevice(rig.Context()).ReadAll(record); }
};

// This variant takes its numbers from the "v" exchange and both labels from "d". Commands here end
// in a lone CR, unlike the battery's CRLF.
TEST(GroveReadAll, BidirectionalPulseTakesBothLabelsFromTheSecondExchange) {
    ScriptedGrove s(Reply("grove bidi spo", kBidiPulseLines + kBidiLines), kLabels);
    GroveRecord r;
    ASSERT_EQ(s.Read(r), kReadOk);
    EXPECT_EQ(r.Variant, GroveVariant::BidiPulse);
    EXPECT_EQ(r.ModelText, "grove bidi spo");
    EXPECT_EQ(r.Version, "3.01");
    EXPECT_EQ(r.ValueZ, 12);
    EXPECT_DOUBLE_EQ(r.KFactor, 10.0);
    EXPECT_DOUBLE_EQ(r.CurrentRate, 100.0);
    EXPECT_DOUBLE_EQ(r.TotalA, 10.0);
    EXPECT_EQ(r.LcdMode, 2);
    EXPECT_DOUBLE_EQ(r.PulseWidth, 100.0);
    EXPECT_DOUBLE_EQ(r.PulseVolume, 4.0);
    EXPECT_EQ(r.OutputMode, 2);
    EXPECT_EQ(r.Direction, 'B');
    EXPECT_DOUBLE_EQ(r.TotalB, 4.0);
    EXPECT_EQ(r.ValueE, 0xA1);
    EXPECT_EQ(r.LabelA, "north");
    EXPECT_EQ(r.LabelB, "south");
    EXPECT_EQ(s.rig.sent, "v\rd\r");
}

// A reply without dirb is incomplete. LabelA has already been stored and LabelB stays empty.
TEST(GroveReadAll, MissingSecondLabelIsIncompleteWithTheFirstAlreadySet) {
    ScriptedGrove s(Reply("grove bidi spo", kBidiPulseLines + kBidiLines), "\r\ndira=north\r\n");
    GroveRecord r;
    EXPECT_EQ(s.Read(r), kReadIncomplete);
    EXPECT_EQ(r.Variant, GroveVariant::BidiPulse);
    EXPECT_EQ(r.LabelA, "north");
    EXPECT_EQ(r.LabelB, "");
}

TEST(GroveReadAll, EmptyTextsReadAsEmptyEmptyNumbersAsMissing) {
    // A label the user emptied, or one delivered empty, must not make the
    // instrument unreadable; an empty number is still a damaged reply.
    const std::string bidi = Reply("grove bidi spo", kBidiPulseLines + kBidiLines);
    struct Case {
        const char* what;
        std::string reply;
        std::string labels;
        int result;
        const char* labelA;
        const char* labelB;
    };
    // Empty texts (a label, the version, the direction) still read as kReadOk. An empty number (k
    // or d) is incomplete, and the labels then stay empty even though "d" was scripted. A label
    // missing its closing line end counts as missing.
    const Case cases[] = {
        {"an empty B label", bidi, "\r\ndira=north\r\ndirb=\r\n", kReadOk, "north", ""},
        {"both labels empty", bidi, "\r\ndira=\r\ndirb=\r\n", kReadOk, "", ""},
        {"an empty version", Replace(bidi, "\r\nv3.01", "\r\nv"), kLabels, kReadOk, "north",
         "south"},
        {"an empty direction", Replace(bidi, "direction=B", "direction="), kLabels, kReadOk,
         "north", "south"},
        {"an empty K factor", Replace(bidi, "k=82200000", "k="), kLabels, kReadIncomplete, "", ""},
        {"an empty display mode", Replace(bidi, "d=0002", "d="), kLabels, kReadIncomplete, "", ""},
        {"a label without its line end", bidi, "\r\ndira=north\r\ndirb=", kReadIncomplete, "north",
         ""},
    };
    for (const Case& c : cases) {
        ScriptedGrove s(c.reply, c.labels);
        GroveRecord r;
        EXPECT_EQ(s.Read(r), c.result) << c.what;
        EXPECT_EQ(r.LabelA, c.labelA) << c.what;
        EXPECT_EQ(r.LabelB, c.labelB) << c.what;
    }
}

// Clearing LabelB makes the write send "+b=" with nothing after it. The next read succeeds with an
// empty LabelB, and LabelA keeps the simulator's "a direction".
TEST(GroveReadAll, AnEmptiedLabelIsWrittenAndTheInstrumentStaysReadable) {
    auto sim = std::make_shared<GroveSimulator>(4);
    PortOnVirtualTime rig(sim, false, Model::Grove);
    CGroveDevice device(rig.Context());
    GroveRecord r;
    ASSERT_EQ(device.ReadAll(r), kReadOk);
    r.LabelB.clear();
    device.WriteParameters(r);
    EXPECT_NE(rig.sent.find("+b=\r"), std::string::npos);
    GroveRecord back;
    ASSERT_EQ(device.ReadAll(back), kReadOk);
    EXPECT_EQ(back.LabelB, "");
    EXPECT_EQ(back.LabelA, "a direction");
}

TEST(GroveReadAll, EachVariantNeedsItsOwnKeysOnly) {
    struct Case {
        const char* what;
        std::string reply;
        int result;
        GroveVariant variant;
    };
    // Each variant fails only when one of its own keys is missing. "sensor" identifies nothing, so
    // no variant keys are required. Changing "v3" to "V3" removes the version key, a common one,
    // and the read is incomplete even with every analog line present.
    const Case cases[] = {
        {"analog", Reply("grove analog", kAnalogLines), kReadOk, GroveVariant::Analog},
        {"analog needs no p=", Reply("grove analog", kAnalogLines), kReadOk, GroveVariant::Analog},
        {"analog without 20ma=", Reply("grove analog", Without(kAnalogLines, "\r\n20ma=0FA0")),
         kReadIncomplete, GroveVariant::Analog},
        {"pulse", Reply("grove spo", kPulseLines), kReadOk, GroveVariant::Pulse},
        {"pulse without p=", Reply("grove spo", Without(kPulseLines, "\r\np=0001")),
         kReadIncomplete, GroveVariant::Pulse},
        {"bidi analog without e=",
         Reply("grove bidi analog", kAnalogLines + Without(kBidiLines, "\r\ne=00A1")),
         kReadIncomplete, GroveVariant::BidiAnalog},
        {"bidi pulse without yb=",
         Reply("grove bidi spo", Without(kBidiPulseLines, "\r\nyb=7F000000") + kBidiLines),
         kReadIncomplete, GroveVariant::BidiPulse},
        {"no identification needs no variant keys", Reply("sensor", ""), kReadOk,
         GroveVariant::Unidentified},
        {"a common key missing", Replace(Reply("grove analog", kAnalogLines), "\r\nv3", "\r\nV3"),
         kReadIncomplete, GroveVariant::Analog},
    };
    for (const Case& c : cases) {
        ScriptedGrove s(c.reply, kLabels);
        GroveRecord r;
        EXPECT_EQ(s.Read(r), c.result) << c.what;
        EXPECT_EQ(r.Variant, c.variant) << c.what;
    }
}

// An empty identification leaves Variant and ModelText as the record already held them, and the
// analog keys are still read into it, giving Rate20mA 100.
TEST(GroveReadAll, WithoutIdentificationTheEarlierVariantStays) {
    ScriptedGrove s(Reply("", kAnalogLines));
    GroveRecord r;
    r.Variant = GroveVariant::Analog;
    r.ModelText = "grove analog";
    ASSERT_EQ(s.Read(r), kReadOk);
    EXPECT_EQ(r.Variant, GroveVariant::Analog);
    EXPECT_EQ(r.ModelText, "grove analog");
    EXPECT_DOUBLE_EQ(r.Rate20mA, 100.0);
}

TEST(GroveReadAll, SilenceRefusalAndOverlongValues) {
    {
        auto silent = std::make_shared<GroveSimulator>(4);
        silent->faults.silent = true;
        PortOnVirtualTime rig(silent, false, Model::Grove);
        GroveRecord r;
        EXPECT_EQ(CGroveDevice(rig.Context()).ReadAll(r), kReadNoReply);
    }
    {
        ScriptedGrove s("\r\ninvalid\r\n");
        GroveRecord r;
        EXPECT_EQ(s.Read(r), kReadRefused);
    }
    {
        // A number longer than the 31-character buffer counts as missing.
        ScriptedGrove s(Replace(Reply("grove analog", kAnalogLines), "k=82200000",
                                "k=" + std::string(32, '8')));
        GroveRecord r;
        EXPECT_EQ(s.Read(r), kReadIncomplete);
    }
    {
        // An overlong label is cut to the 31 characters the instrument keeps.
        const std::string longLabel(40, 'x');
        ScriptedGrove s(Reply("grove bidi spo", kBidiPulseLines + kBidiLines),
                        "\r\ndira=" + longLabel + "\r\ndirb=south\r\n");
        GroveRecord r;
        ASSERT_EQ(s.Read(r), kReadOk);
        EXPECT_EQ(r.LabelA, std::string(31, 'x'));
    }
}

// The Index lookups always return some row, even for factors that belong to no row. For example,
// 3.9 lands on l/min, 4.2 on ft3/hr and 0.0 on m3/sec, while for totals 2.0 lands on liters and
// 0.0 on acre-ft/10.
TEST(GroveUnits, FactorsMapToTheirRows) {
    const CGroveDevice device{DriverContext{}};
    struct Case {
        double factor;
        bool total;
        const char* name;
    };
    const Case cases[] = {
        {3.785412, false, "l/min"},
        {3.9, false, "l/min"},
        {4.2, false, "ft3/hr"},
        {0.0, false, "m3/sec"},
        {1.0, false, "gpm"},
        {227.1247, false, "l/hr"},
        {0.003785412, false, "m3/min"},
        {0.2271247, false, "m3/hr"},
        {0.00307, true, "acre-ft/1000"},
        {0.003785412, true, "m3"},
        {2.0, true, "liters"},
        {0.0, true, "acre-ft/10"},
        {0.000307, true, "acre-ft/100"},
        {0.1336806, true, "ft3"},
        {1.0, true, "gallons"},
    };
    for (const Case& c : cases) {
        GroveRecord r;
        r.RateFactor = c.factor;
        r.TotalFactor = c.factor;
        const std::string name =
            c.total ? device.TotalUnits()[static_cast<std::size_t>(device.TotalUnitsIndex(r))].name
                    : device.RateUnits()[static_cast<std::size_t>(device.RateUnitsIndex(r))].name;
        EXPECT_EQ(name, c.name) << c.factor << (c.total ? " total" : " rate");
    }
    // Each row's own factor maps back to that row.
    for (int row = 0; row < 11; ++row) {
        GroveRecord r;
        r.RateFactor = device.RateUnitFactor(row);
        EXPECT_EQ(device.RateUnitsIndex(r), row);
    }
    for (int row = 0; row < 7; ++row) {
        GroveRecord r;
        r.TotalFactor = device.TotalUnitFactor(row);
        EXPECT_EQ(device.TotalUnitsIndex(r), row);
    }
}

TEST(GroveUnits, AFactorHasARowOnlyWhenItIsTheRowsFactor) {
    // What the instrument holds after the row's command, or the row's factor
    // in single precision, is the row; anything else is no row, not the
    // nearest one.
    const CGroveDevice device{DriverContext{}};
    struct Case {
        double factor;
        bool total;
        std::optional<int> row;
    };
    // The Row lookups return std::nullopt for negatives, zero and values such as 0.5, 3.9 and 2.0.
    // A factor in single precision, or in the six-decimal form the write sends, gives its row.
    const Case cases[] = {
        {-1.0, false, std::nullopt},
        {0.0, false, std::nullopt},
        {0.5, false, std::nullopt},
        {3.9, false, std::nullopt},
        {static_cast<float>(227.1247), false, 4},
        {static_cast<float>(0.0630902), false, 2},
        {0.06309, false, 2},   // "m=0.063090" goes out for l/sec
        {0.000063, false, 8},  // "m=0.000063" goes out for m3/sec
        {0.0, true, std::nullopt},
        {-1.0, true, std::nullopt},
        {2.0, true, std::nullopt},
        {static_cast<float>(0.000031), true, 4},
        {0.003785, true, 3},  // "g=0.003785" goes out for m3
    };
    for (const Case& c : cases) {
        GroveRecord r;
        r.RateFactor = c.factor;
        r.TotalFactor = c.factor;
        EXPECT_EQ(c.total ? device.TotalUnitsRow(r) : device.RateUnitsRow(r), c.row)
            << c.factor << (c.total ? " total" : " rate");
    }
    // Each row's factor narrowed to float still maps back to that row.
    for (int row = 0; row < 11; ++row) {
        GroveRecord r;
        r.RateFactor = static_cast<float>(device.RateUnitFactor(row));
        EXPECT_EQ(device.RateUnitsRow(r), row);
    }
    for (int row = 0; row < 7; ++row) {
        GroveRecord r;
        r.TotalFactor = static_cast<float>(device.TotalUnitFactor(row));
        EXPECT_EQ(device.TotalUnitsRow(r), row);
    }
}

// This record is used by the write tests. Its K factor has more digits than go out, the rate
// factor is 3.785412 and the total factor is 1.0, and both labels are set so the bidirectional
// variants send them.
GroveRecord RecordOf(GroveVariant variant) {
    GroveRecord r;
    r.Variant = variant;
    r.KFactor = 12.3456789;
    r.Offset = 1.0;
    r.RateFactor = 3.785412;
    r.TotalFactor = 1.0;
    r.LcdMode = 3;
    r.Rate20mA = 100.0;
    r.Rate4mA = 0.0;
    r.PulseWidth = 100.0;
    r.PulseVolume = 0.5;
    r.OutputMode = 2;
    r.LabelA = "a direction";
    r.LabelB = "b direction";
    return r;
}

// This head is sent for every variant: a lone CR, then K, offset, rate factor and total factor,
// each eight characters long (K truncated to 12.34567), then the display mode as four digits.
const std::string kHead = "\rk=12.34567\ro=1.000000\rm=3.785412\rg=1.000000\rd=0003\r";

TEST(GroveWriteParameters, SendsTheCommandsOfTheVariantInOrder) {
    struct Case {
        GroveVariant variant;
        std::string tail;
    };
    // Analog adds h and l, and pulse adds w and x. The bidirectional variants also send both
    // labels as "+a" and "+b", and bidirectional pulse sends p before w. Unidentified sends only
    // the head.
    const Case cases[] = {
        {GroveVariant::Unidentified, ""},
        {GroveVariant::Analog, "h=100.0000\rl=0.000000\r"},
        {GroveVariant::Pulse, "w=100.0000\rx=0.500000\r"},
        {GroveVariant::BidiAnalog, "h=100.0000\rl=0.000000\r+a=a direction\r+b=b direction\r"},
        {GroveVariant::BidiPulse,
         "p=0002\rw=100.0000\rx=0.500000\r+a=a direction\r+b=b direction\r"},
    };
    for (const Case& c : cases) {
        // The variant's enum value picks the simulator model, so 1 to 4 run in the same order as
        // in this table.
        auto sim = std::make_shared<GroveSimulator>(static_cast<int>(c.variant));
        PortOnVirtualTime rig(sim, false, Model::Grove);
        CGroveDevice(rig.Context()).WriteParameters(RecordOf(c.variant));
        EXPECT_EQ(rig.sent, kHead + c.tail) << static_cast<int>(c.variant);
    }
}

TEST(GroveWriteParameters, PacedWithPausesAfterEachLineTheFirstAndTheLabel) {
    auto sim = std::make_shared<GroveSimulator>(4);
    PortOnVirtualTime rig(sim, false, Model::Grove);
    const auto start = rig.clock.now();
    CGroveDevice(rig.Context()).WriteParameters(RecordOf(GroveVariant::BidiPulse));
    const auto elapsed = rig.clock.now() - start;
    // 50 ms per character, 100 ms after each of the 11 lines, 500 ms after
    // the lone CR and 300 ms between the labels.
    const auto characters = static_cast<long>(rig.sent.size());
    // The 11 lines are the five in the head plus the six in the bidirectional pulse tail; the lone
    // CR is counted separately.
    EXPECT_EQ(elapsed, 50ms * characters + 100ms * 11 + 500ms + 300ms);
    EXPECT_NEAR(std::chrono::duration<double>(elapsed).count(), 7.5, 0.5);
}

// For each of variants 1 to 4, ten virtual minutes let the simulator build up a positive total
// before the write, and the clear then brings TotalA below 1.
TEST(GroveWriteParameters, TheSimulatorKeepsWhatWasSentAndClearsItsTotals) {
    for (int variant = 1; variant <= 4; ++variant) {
        auto sim = std::make_shared<GroveSimulator>(variant);
        PortOnVirtualTime rig(sim, false, Model::Grove);
        rig.clock.sleep(10min);
        CGroveDevice device(rig.Context());
        GroveRecord before;
        ASSERT_EQ(device.ReadAll(before), kReadOk);
        EXPECT_GT(before.TotalA, 0.0);
        GroveRecord sent = RecordOf(static_cast<GroveVariant>(variant));
        device.WriteParameters(sent);
        device.ClearTotals();
        // ClearTotals comes last, and it ends the sent text with "r" and a lone CR.
        EXPECT_EQ(rig.sent.substr(rig.sent.size() - 2), "r\r");
        GroveRecord after;
        ASSERT_EQ(device.ReadAll(after), kReadOk) << variant;
        // Compared as floats: only the cut 12.34567 was sent, not the record's 12.3456789.
        EXPECT_FLOAT_EQ(static_cast<float>(after.KFactor), 12.34567f);
        EXPECT_EQ(after.LcdMode, 3);
        EXPECT_LT(after.TotalA, 1.0) << variant;
        if (variant == 4) {
            EXPECT_EQ(after.OutputMode, 2);
        }
        // Only variants 2 and 4, the pulse ones, send x, so only those read back PulseVolume 0.5.
        // Only 3 and 4 carry labels.
        if (variant == 2 || variant == 4) {
            EXPECT_FLOAT_EQ(static_cast<float>(after.PulseVolume), 0.5f);
        }
        if (variant >= 3) {
            EXPECT_EQ(after.LabelA, "a direction");
            EXPECT_EQ(after.LabelB, "b direction");
        }
    }
}

// Simulator 3 starts in direction A and shows B after half a directionPeriod. A quarter period
// later TotalB has grown while TotalA has stayed within 1e-3, so only the current direction's
// total counts.
TEST(GroveSimulator, BidirectionalFlowSwitchesDirectionAndCountsBothTotals) {
    auto sim = std::make_shared<GroveSimulator>(3);
    PortOnVirtualTime rig(sim, false, Model::Grove);
    CGroveDevice device(rig.Context());
    GroveRecord first;
    ASSERT_EQ(device.ReadAll(first), kReadOk);
    EXPECT_EQ(first.Direction, 'A');
    rig.clock.sleep(sim->directionPeriod / 2);
    GroveRecord second;
    ASSERT_EQ(device.ReadAll(second), kReadOk);
    EXPECT_EQ(second.Direction, 'B');
    rig.clock.sleep(sim->directionPeriod / 4);
    GroveRecord third;
    ASSERT_EQ(device.ReadAll(third), kReadOk);
    EXPECT_GT(third.TotalB, second.TotalB);
    EXPECT_NEAR(third.TotalA, second.TotalA, 1e-3);
}

}  // namespace
