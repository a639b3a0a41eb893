// The three passes of the Modbus readback against the slave simulator: the
// lines in the register map's order, the comparison of the four reference
// values in single precision, and the verdict with and without a reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "netproto/CModbusClient.h"
#include "netproto/ModbusReadback.h"
#include "sim/models/ModbusSlaveSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {
using vantrel::netproto::ModbusReference;
using vantrel::sim::ModbusSlaveFraming;
using vantrel::sim::ModbusSlaveSimulator;

// One readback's output: every line the callback received, in order, and the verdict that
// RunModbusReadback returned.
struct Readback {
    std::vector<std::string> lines;
    bool passed = false;
};

// Each call builds a fresh simulated port around `slave`. The port and client end here, while the
// caller keeps the slave to check its request count and faults afterward.
Readback RunReadback(std::shared_ptr<ModbusSlaveSimulator> slave, int framing,
                     const std::optional<ModbusReference>& reference) {
    vantrel::testing::SimulatedPort rig(Model::Dune, slave);
    CModbusClient client;
    client.SetPort(&rig.port);
    // The client's framing is set apart from the slave's, which lets the ASCII-against-RTU test
    // send frames the slave will not answer.
    client.SetFraming(framing);
    Readback result;
    // The callback appends each line as it is emitted, so the lines keep the readback's order and
    // include those of failed passes.
    result.passed = vantrel::netproto::RunModbusReadback(
        client, reference, [&](const std::string& line) { result.lines.push_back(line); });
    return result;
}

std::shared_ptr<ModbusSlaveSimulator> Slave(ModbusSlaveFraming framing = ModbusSlaveFraming::Rtu) {
    // These four values match the reference used by the passing tests; every other register keeps
    // the simulator's own value, such as Temp1's 72.5.
    auto slave = std::make_shared<ModbusSlaveSimulator>(framing);
    slave->values[7] = 0.577369f;  // KFactor
    slave->values[8] = -0.25f;     // Offset
    slave->values[10] = 0.5f;      // FlowFilter
    slave->values[11] = 0.75f;     // TempFilter
    return slave;
}

std::ptrdiff_t Count(const std::vector<std::string>& lines, std::string_view text) {
    // Counts whole-line matches only; a line that merely contains the text is not counted.
    return std::count(lines.begin(), lines.end(), std::string(text));
}

TEST(ModbusReadback, ListsThreePassesOfTheRegisterMap) {
    auto slave = Slave();
    const auto run =
        RunReadback(slave, CModbusClient::kFramingRtu, ModbusReference{0.577369, -0.25, 0.5, 0.75});
    EXPECT_TRUE(run.passed);
    // Three passes of the 22-line register map plus one verdict line gives 67 lines.
    ASSERT_EQ(run.lines.size(), 3u * 22 + 1);
    EXPECT_EQ(run.lines[0], "Temp1 = 72.500000");
    EXPECT_EQ(run.lines[3], "Vol.Total = 15234.500000");
    EXPECT_EQ(run.lines[7], "KFactor = 0.577369");
    EXPECT_EQ(run.lines[11], "TempFilter = 0.750000");
    EXPECT_EQ(run.lines[21], "ToutOffset = 0.000000");
    // Index 22 starts the second pass, which repeats the first pass's first line.
    EXPECT_EQ(run.lines[22], run.lines[0]);
    EXPECT_EQ(run.lines.back(), "Test Passed!");
    // One request per pass.
    EXPECT_EQ(slave->requests, 3);
}

// Each compared field, off by one step of single precision in turn, fails
// the test; the meter's single-precision value of the reference does not.
TEST(ModbusReadback, ComparesEachReferenceFieldInSinglePrecision) {
    const ModbusReference matching{0.577369, -0.25, 0.5, 0.75};
    // Pointers to members let the loop spoil each field in turn while the other three still match.
    std::optional<double> ModbusReference::*fields[] = {
        &ModbusReference::kFactor, &ModbusReference::offset, &ModbusReference::flowFilter,
        &ModbusReference::energyFilter};
    for (auto field : fields) {
        ModbusReference reference = matching;
        // Rounds the field to float, then steps one float upward toward 2.0. For 0.577369 this
        // gives the next float above the slave's 0.577369f, so the two still differ after both are
        // taken in single precision.
        reference.*field = std::nextafter(static_cast<float>(*(reference.*field)), 2.0f);
        auto slave = Slave();
        const auto run = RunReadback(slave, CModbusClient::kFramingRtu, reference);
        EXPECT_FALSE(run.passed);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), "Error Reading Device!");
        EXPECT_EQ(Count(run.lines, "Error Reading Device!"), 1);  // only the verdict
    }
}

TEST(ModbusReadback, WithoutAReferenceOnlyTheRepliesAreJudged) {
    auto healthy = Slave();
    // With no reference, the verdict rests on the replies alone.
    const auto passed = RunReadback(healthy, CModbusClient::kFramingRtu, std::nullopt);
    EXPECT_TRUE(passed.passed);
    ASSERT_GE(passed.lines.size(), 2u);
    // kNoReference is the line just before the verdict.
    EXPECT_EQ(passed.lines[passed.lines.size() - 2], vantrel::netproto::kNoReference);
    EXPECT_EQ(passed.lines.back(), "Test Passed!");

    // An all-zero reference is a reference: a meter with a K factor fails it.
    auto compared = Slave();
    EXPECT_FALSE(
        RunReadback(compared, CModbusClient::kFramingRtu, ModbusReference{0, 0, 0, 0}).passed);

    auto garbled = Slave();
    // Garbled replies keep their length but carry a wrong check value.
    garbled->faults.garble = true;
    const auto failed = RunReadback(garbled, CModbusClient::kFramingRtu, std::nullopt);
    EXPECT_FALSE(failed.passed);
    // One error line for each of the three failed passes, plus the failing verdict: 3 + 1.
    EXPECT_EQ(Count(failed.lines, "Error Reading Device!"), 4);
    // The lines of a failed pass still show what arrived.
    ASSERT_GE(failed.lines.size(), 2u);
    // The values sit at index 1, not 0, so one line comes before the first pass's values here.
    EXPECT_EQ(failed.lines[1], "Temp1 = 72.500000");
}

// Only the values a reference gives are compared: one left out is not
// taken as 0, and one given wrong still fails.
TEST(ModbusReadback, OnlyTheGivenReferenceValuesAreCompared) {
    const struct {
        const char* what;
        ModbusReference reference;
        bool passed;
        const char* compared;
    } cases[] = {
        {"three of four",
         {0.577369, -0.25, 0.5, std::nullopt},
         true,
         "Reference values compared: KFactor, Offset, FlowFilter (EnergyFilter not given)."},
        {"K factor alone",
         {0.577369, std::nullopt, std::nullopt, std::nullopt},
         true,
         "Reference values compared: KFactor (Offset, FlowFilter, EnergyFilter not given)."},
        {"filter alone, wrong",
         {std::nullopt, std::nullopt, std::nullopt, 5.0},
         false,
         "Reference values compared: EnergyFilter (KFactor, Offset, FlowFilter not given)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh slave for each case, so one case's run cannot affect the next.
        const auto run = RunReadback(Slave(), CModbusClient::kFramingRtu, c.reference);
        EXPECT_EQ(run.passed, c.passed);
        // Giving even one reference value suppresses the no-reference line.
        EXPECT_EQ(Count(run.lines, vantrel::netproto::kNoReference), 0);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), c.passed ? "Test Passed!" : "Error Reading Device!");
        // The summary names the given fields in the order KFactor, Offset, FlowFilter,
        // EnergyFilter and puts the rest in parentheses. In the third case, 5.0 differs from the
        // slave's 0.75, so that run fails.
        EXPECT_EQ(vantrel::netproto::ComparedReferenceLine(c.reference), c.compared);
    }
}

TEST(ModbusReadback, AsciiAgainstAnRtuSlaveFailsEveryPass) {
    auto slave = Slave(ModbusSlaveFraming::Rtu);
    // The RTU slave ignores ASCII frames, so every pass goes unanswered.
    const auto run = RunReadback(slave, CModbusClient::kFramingAscii, std::nullopt);
    EXPECT_FALSE(run.passed);
    EXPECT_EQ(Count(run.lines, "Error Reading Device!"), 3 + 1);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines.back(), "Error Reading Device!");
    // A pass that got no reply still prints its lines, with values of zero.
    EXPECT_EQ(run.lines[1], "Temp1 = 0.000000");
    // The slave counted none of the ASCII requests.
    EXPECT_EQ(slave->requests, 0);
}

TEST(ModbusReadback, ValueLinesFormatLikePercentF) {
    EXPECT_EQ(vantrel::netproto::ModbusValueLine("Temp1", -3.5f), "Temp1 = -3.500000");
    // The largest finite float is printed in full, in fixed notation with six decimals, as
    // printf's %f would print it.
    EXPECT_EQ(vantrel::netproto::ModbusValueLine("X", 3.4028235e38f),
              "X = 340282346638528859811704183484516925440.000000");
    // 1e-7 rounds to zero at six decimals.
    EXPECT_EQ(vantrel::netproto::ModbusValueLine("X", 1e-7f), "X = 0.000000");
}

}  // namespace
