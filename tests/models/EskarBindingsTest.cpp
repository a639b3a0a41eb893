// The Eskar family as the window and the command line drive it: the poll of
// each kind with its page writes, the clear that reads the sensor first, the
// settings records (the sensor's write reads the firmware on the same driver
// object) and the write-enable key taken from the settings store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "devices/CEskarSensorDevice.h"
#include "devices/EskarWriteKey.h"
#include "models/EskarBindings.h"
#include "platform/CSettingsKey.h"
#include "platform/SettingsStore.h"
#include "sim/models/EskarSimulators.h"
#include "sim/testing/SimulatedPort.h"

namespace {

namespace fs = std::filesystem;
using vantrel::sim::EskarReceiverSimulator;
using vantrel::sim::EskarSensorSimulator;
using vantrel::testing::SimulatedPort;

// Variants made locally with a command-line name and a letter. The rigs below are built with the
// same letters, and the pulse variant is passed on purpose where the rig holds a sensor.
const ModelVariant kSensor{"sensor", 'S'};
const ModelVariant kPulse{"pulse", 'P'};
const ModelVariant kFreq{"freq", 'F'};

// Each test with its own, empty settings store.
struct EskarFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vantrel-eskar-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a run with the same process id and test name left behind, so
        // StoredWriteKey starts from the default.
        fs::remove_all(dir);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        // The store is reset once the environment points at the new directory. TearDown resets it
        // again before that directory is deleted.
        vantrel::SettingsStore::ResetUser();
    }
    void TearDown() override {
        vantrel::SettingsStore::ResetUser();
        fs::remove_all(dir);
    }
    template <class Sim>
    static Sim& SimOf(SimulatedPort& rig) {
        return dynamic_cast<Sim&>(*rig.instrument);
    }
};

// Each write is flattened to an id and a value, with the value prefixed "M:" for markup or "T:"
// for text. One vector comparison then checks order, kind and value together.
std::vector<std::pair<std::string, std::string>> Writes(const PollOutcome& outcome) {
    std::vector<std::pair<std::string, std::string>> writes;
    for (const PageWrite& w : outcome.writes)
        writes.emplace_back(w.id, (w.kind == PageWrite::Kind::Markup ? "M:" : "T:") + w.value);
    return writes;
}

TEST_F(EskarFixture, PulseReceiverTotalShownInItsVolumeUnit) {
    struct Case {
        std::uint32_t unitsByte;
        const char* unit;
        double factor;
    } cases[] = {{0x2F, "Cubic Feet", 0.1336806},
                 {0x12, "Cubic Meters", 0.003785412},
                 {0x30, "Liters", 3.785412},
                 {0x00, "Gallons", 1.0},
                 {0x70, "Gallons", 1.0}};
    for (const auto& c : cases) {
        SimulatedPort rig(Model::Eskar, "P");
        auto& sim = SimOf<EskarReceiverSimulator>(rig);
        sim.unitsByte = c.unitsByte;
        sim.flowGpm = 0;  // a total that stays at its start
        const PollOutcome outcome = PollEskar(rig.Context(), kPulse);
        ASSERT_EQ(outcome.result, 0);
        char total[32];
        // For example, with Cubic Feet, 1234.5 × 0.1336806 ≈ 165.0287, which prints as "M:165.03".
        // With Liters, 1234.5 × 3.785412 ≈ 4673.0911, which prints as "M:4673.09".
        std::snprintf(total, sizeof total, "M:%0.2f", 1234.5 * c.factor);
        // The pulse receiver writes its version before the unit and scaler. The sensor, below,
        // writes the unit and scaler first.
        const decltype(Writes(outcome)) expected{{"ValueTitle", "M:VolumeTotal"},
                                                 {"verlbtext", "T:Ver"},
                                                 {"vertext", "T:1.05a"},
                                                 {"ValueUnits", std::string("M:") + c.unit},
                                                 {"ValueScaler", total}};
        EXPECT_EQ(Writes(outcome), expected) << c.unitsByte;
    }
}

TEST_F(EskarFixture, SensorAndFrequencyPollsWriteTheirTitles) {
    SimulatedPort sensor(Model::Eskar, "S");
    SimOf<EskarSensorSimulator>(sensor).flowGpm = 0;
    const PollOutcome s = PollEskar(sensor.Context(), kSensor);
    ASSERT_EQ(s.result, 0);
    const decltype(Writes(s)) sensorWrites{{"ValueTitle", "M:VolumeTotal"},
                                           {"ValueUnits", "M:Gallons"},
                                           {"ValueScaler", "M:1234.50"},
                                           {"verlbtext", "T:Ver"},
                                           {"vertext", "T:1.13"}};
    EXPECT_EQ(Writes(s), sensorWrites);

    SimulatedPort freq(Model::Eskar, "F");
    const PollOutcome f = PollEskar(freq.Context(), kFreq);
    ASSERT_EQ(f.result, 0);
    // The frequency receiver also makes five writes; only its title and unit are checked.
    ASSERT_EQ(f.writes.size(), 5u);
    EXPECT_EQ(f.writes[0].value, "Output Frequency");
    EXPECT_EQ(f.writes[1].value, "Hz");
}

TEST_F(EskarFixture, ClearReadsTheSensorFirstAndFailsWhenItCannot) {
    SimulatedPort rig(Model::Eskar, "S");
    auto& sim = SimOf<EskarSensorSimulator>(rig);
    sim.flowGpm = 0;
    EXPECT_EQ(ClearEskarTotals(rig.Context(), kPulse), 0);  // the sensor's driver, any choice
    const PollOutcome cleared = PollEskar(rig.Context(), kSensor);
    // ValueScaler is the third sensor write, so index 2 holds the cleared total.
    ASSERT_GE(cleared.writes.size(), 3u);
    EXPECT_EQ(cleared.writes[2].value, "0.00");
    // No ignored writes means the clear went out with the key the simulator accepts.
    EXPECT_EQ(sim.ignoredWrites, 0);

    sim.faults.silent = true;
    // Empties the record of sent bytes so the search below only sees what the failing clear sent.
    rig.sent.clear();
    EXPECT_EQ(ClearEskarTotals(rig.Context(), kSensor), 2);
    EXPECT_EQ(rig.sent.find('R'), std::string::npos) << "no clear without the read";
}

TEST_F(EskarFixture, SensorSettingsWriteGoesOutKeyedAfterAReadOnTheSameDriver) {
    SimulatedPort rig(Model::Eskar, "S");
    auto& sim = SimOf<EskarSensorSimulator>(rig);
    auto record = EskarSettingsRecord(kSensor);
    ASSERT_EQ(record->ReadAll(rig.Context()), 0);
    // FieldIndex returns an optional that is dereferenced unchecked; the field is expected to
    // exist in the sensor record.
    record->Set(*record->FieldIndex("KFactor"), FieldValue(1.679052));
    EXPECT_EQ(record->WriteParameters(rig.Context()), 0);
    // The simulator keeps the K factor as a float, hence the float comparison against the value
    // that was set.
    EXPECT_FLOAT_EQ(sim.kFactor, 1.679052f);
    EXPECT_EQ(sim.ignoredWrites, 0);

    sim.faults.silent = true;
    record->Set(*record->FieldIndex("KFactor"), FieldValue(2.98998));
    EXPECT_EQ(record->WriteParameters(rig.Context()), 2) << "a failed read is no write";
    // The value from the first write is still in place, so the silent unit received nothing.
    EXPECT_FLOAT_EQ(sim.kFactor, 1.679052f);
}

TEST_F(EskarFixture, WriteKeyComesFromTheRunThenTheSettingsStore) {
    // Nothing has been stored in this test's fresh store yet.
    EXPECT_EQ(StoredWriteKey(), kDefaultEskarWriteKey);
    ASSERT_TRUE(StoreWriteKey(0x4B59));
    EXPECT_EQ(StoredWriteKey(), 0x4B59);
    {
        // A stored value the framing would break falls back to the default.
        CSettingsKey key;
        key.SetRootKey(CSettingsKey::CurrentUser);
        key.SetKey("Software\\Vantrel\\", true);
        key.WriteInt(kEskarWriteKeySetting, 0x0D41);
        // A value written straight into the store, bypassing StoreWriteKey, is read back as the
        // default instead.
        EXPECT_EQ(StoredWriteKey(), kDefaultEskarWriteKey);
        // Restores 0x4B59 so the rest of the test runs with a valid stored key.
        key.WriteInt(kEskarWriteKeySetting, 0x4B59);
    }
    // Without a key given for the run, WriteKeyInForce returns the stored one; a given key wins.
    EXPECT_EQ(WriteKeyInForce(std::nullopt), 0x4B59);
    EXPECT_EQ(WriteKeyInForce(0x1234), 0x1234);

    // The sensor driver takes the key of its context, else the stored one:
    // a unit made with another key ignores the write.
    SimulatedPort rig(Model::Eskar, "S");
    auto& sim = SimOf<EskarSensorSimulator>(rig);
    auto record = EskarSettingsRecord(kSensor);
    ASSERT_EQ(record->ReadAll(rig.Context()), 0);
    // A copy of the rig's context that carries its own key, leaving rig.Context() without one.
    DriverContext named = rig.Context();
    named.eskarWriteKey = 0x1234;
    record->WriteParameters(named);
    // The simulator's own key differs from 0x1234, so all six writes of this WriteParameters are
    // ignored.
    EXPECT_EQ(sim.ignoredWrites, 6);
    sim.writeKey = 0x1234;
    sim.ignoredWrites = 0;
    record->WriteParameters(named);
    EXPECT_EQ(sim.ignoredWrites, 0);
    // Without a key of its own, the run takes the stored one (0x4B59).
    record->WriteParameters(rig.Context());
    EXPECT_EQ(sim.ignoredWrites, 6);
}

TEST_F(EskarFixture, SettingsChecksRefuseWhatTheDialogsWouldNotSend) {
    SimulatedPort rig(Model::Eskar, "F");
    auto freq = EskarSettingsRecord(kFreq);
    ASSERT_EQ(freq->ReadAll(rig.Context()), 0);
    const std::size_t filter = *freq->FieldIndex("FilterCoefficient");
    struct Case {
        double filter;
        bool refused;
    } cases[] = {{0.0005, true}, {1.5, true}, {0.001, false}, {1.0, false}};
    for (const auto& c : cases) {
        freq->Set(filter, FieldValue(c.filter));
        // Check returns a value only when it refuses, so has_value() is the refusal.
        EXPECT_EQ(freq->Check().has_value(), c.refused) << c.filter;
    }

    SimulatedPort sensorRig(Model::Eskar, "S");
    // The read itself succeeds; only Check turns the unknown code down.
    SimOf<EskarSensorSimulator>(sensorRig).sensorCode = 0x1107;  // no such pipe size
    auto sensor = EskarSettingsRecord(kSensor);
    ASSERT_EQ(sensor->ReadAll(sensorRig.Context()), 0);
    EXPECT_TRUE(sensor->Check().has_value());
}

}  // namespace
