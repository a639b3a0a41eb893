// The model bindings as a whole: every model in its place, every variant
// that polls with a simulator that answers it, every record table whose
// write order covers its settings, and every settings record that survives
// a write of its own values unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"
#include "devices/CCedarDevice.h"
#include "devices/CEskarFreqReceiverDevice.h"
#include "devices/CEskarReceiverDevice.h"
#include "devices/CEskarSensorDevice.h"
#include "devices/CFernDevice.h"
#include "devices/CDuneDevice.h"
#include "devices/CGroveBatteryDevice.h"
#include "devices/CGroveDevice.h"
#include "models/ModelBinding.h"
#include "serial/CSerialPort.h"
#include "sim/Instrument.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using vantrel::testing::SimulatedPort;

TEST(ModelBindings, OnePerModelWithItsDefaultVariantFirst) {
    // One binding for each entry in kModels, and BindingOf finds each one by its model.
    ASSERT_EQ(ModelBindings().size(), kModels.size());
    for (const ModelInfo& info : kModels) {
        const ModelBinding& binding = BindingOf(info.model);
        EXPECT_EQ(binding.model, info.model);
        ASSERT_FALSE(binding.variants.empty()) << info.name;
        // An empty name, and the letter 0, both resolve to the first variant. An unknown name
        // gives nullptr.
        EXPECT_EQ(VariantByName(binding, ""), &binding.variants.front());
        EXPECT_EQ(VariantByName(binding, "no-such-variant"), nullptr);
        EXPECT_EQ(&VariantByLetter(binding, 0), &binding.variants.front());
        for (const ModelVariant& variant : binding.variants) {
            // Variants without a command-line name cannot be looked up by name. Those with letter
            // 0 are skipped, since 0 already means the default.
            if (variant.cliName.empty()) continue;
            EXPECT_EQ(VariantByName(binding, variant.cliName), &variant);
            if (variant.letter) {
                EXPECT_EQ(&VariantByLetter(binding, variant.letter), &variant);
            }
        }
    }
}

TEST(ModelBindings, EveryVariantThatPollsHasASimulatorThatAnswersIt) {
    int polled = 0;
    for (const ModelBinding& binding : ModelBindings()) {
        // Bindings without a poll function are left out of this test.
        if (!binding.poll) continue;
        for (const ModelVariant& variant : binding.variants) {
            SCOPED_TRACE(std::string(InfoOf(binding.model).name) + " " +
                         std::string(variant.cliName));
            auto simulator = MakeSimulator(binding, variant);
            ASSERT_NE(simulator, nullptr);
            SimulatedPort sim(binding.model, simulator);
            const PollOutcome outcome = binding.poll(sim.Context(), variant);
            EXPECT_EQ(outcome.result, 0);
            EXPECT_FALSE(outcome.writes.empty());
            // Ids go into a set; a size smaller than the write count means some element was
            // written twice.
            std::set<std::string> ids;
            for (const PageWrite& write : outcome.writes) ids.insert(write.id);
            EXPECT_EQ(ids.size(), outcome.writes.size()) << "each element written once";
            // rfind with position 0 only matches at the start, so this checks that the record JSON
            // begins with the ModelText key.
            EXPECT_EQ(outcome.recordJson.rfind("{\"ModelText\": ", 0), 0u) << outcome.recordJson;
            ++polled;
        }
    }
    // Guards against the loop passing because no binding polled at all.
    EXPECT_GE(polled, 2);
}

TEST(ModelBindings, ASilentInstrumentIsTheCommonPollFailure) {
    for (const ModelBinding& binding : ModelBindings()) {
        if (!binding.poll) continue;
        ASSERT_FALSE(binding.variants.empty());
        const ModelVariant& variant = binding.variants.front();
        auto instrument = MakeSimulator(binding, variant);
        ASSERT_NE(instrument, nullptr);
        // Only the first variant of each polling binding is made silent.
        instrument->faults.silent = true;
        SimulatedPort sim(binding.model, instrument);
        const PollOutcome outcome = binding.poll(sim.Context(), variant);
        EXPECT_NE(outcome.result, 0);
        EXPECT_TRUE(outcome.writes.empty());
        // The energy meters word their failure with a full stop.
        EXPECT_EQ(outcome.failureText, binding.model == Model::Dune
                                           ? "Communication Error. Check Cables & Try Again"
                                           : "Communication Error, Check Cables & Try Again");
        EXPECT_EQ(outcome.failureCaption, "Comm Error");
        // A failed poll also asks the window to turn off automatic polling.
        EXPECT_TRUE(outcome.uncheckAutoPoll);
    }
}

template <class Record>
void ExpectWriteOrderCoversTheSettings() {
    std::multiset<std::string_view> written(RecordTraits<Record>::WriteOrder().begin(),
                                            RecordTraits<Record>::WriteOrder().end());
    std::multiset<std::string_view> settings;
    for (const auto& field : FieldsOf<Record>())
        if (field.IsSetting()) settings.insert(field.name);
    EXPECT_EQ(written, settings);
    // A duplicated field name would collapse in the set and make its size smaller than the field
    // count.
    std::set<std::string_view> names;
    for (const auto& field : FieldsOf<Record>()) names.insert(field.name);
    EXPECT_EQ(names.size(), FieldsOf<Record>().size()) << "field names are unique";
}

TEST(RecordTables, TheWriteOrderNamesEachSettingOnce) {
    ExpectWriteOrderCoversTheSettings<AlderRecord>();
    ExpectWriteOrderCoversTheSettings<BirchRecord>();
    ExpectWriteOrderCoversTheSettings<CedarRecord>();
    ExpectWriteOrderCoversTheSettings<FernRecord>();
    ExpectWriteOrderCoversTheSettings<DuneRecord>();
    ExpectWriteOrderCoversTheSettings<GroveRecord>();
    ExpectWriteOrderCoversTheSettings<GroveBatteryRecord>();
    ExpectWriteOrderCoversTheSettings<EskarSensorRecord>();
    ExpectWriteOrderCoversTheSettings<EskarReceiverRecord>();
    ExpectWriteOrderCoversTheSettings<EskarFreqReceiverRecord>();
}

TEST(ModelBindings, EveryVariantRowMakesASettingsRecord) {
    // Covers every binding, including those without a poll.
    for (const ModelBinding& binding : ModelBindings())
        for (const ModelVariant& variant : binding.variants) {
            ASSERT_NE(variant.settings, nullptr)
                << InfoOf(binding.model).name << " " << variant.cliName;
            // The settings factory is called with its own variant and must return a record.
            EXPECT_NE(variant.settings(variant), nullptr)
                << InfoOf(binding.model).name << " " << variant.cliName;
        }
}

TEST(ModelBindings, ASettingsRecordWrittenBackUnchangedReadsTheSame) {
    for (const ModelBinding& binding : ModelBindings()) {
        // Only bindings with a settings factory take part.
        if (!binding.settings) continue;
        for (const ModelVariant& variant : binding.variants) {
            SCOPED_TRACE(std::string(InfoOf(binding.model).name) + " " +
                         std::string(variant.cliName));
            SimulatedPort sim(binding.model, MakeSimulator(binding, variant));
            auto record = binding.settings(variant);
            ASSERT_EQ(record->ReadAll(sim.Context()), 0);
            // The values just read must pass the record's own checks before being written back.
            EXPECT_EQ(record->Check(), std::nullopt);
            // The write's result is not checked here; the read-back below decides the test.
            record->WriteParameters(sim.Context());
            auto readBack = binding.settings(variant);
            ASSERT_EQ(readBack->ReadAll(sim.Context()), 0);
            const auto fields = record->Fields();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // Fields that are not settings are not written, so they are skipped.
                if (!fields[i].IsSetting()) continue;
                // Compared through each field's codec and its settingKey rather than by plain
                // equality. The codec decides what counts as unchanged after a write.
                EXPECT_TRUE(fields[i].codec->sameAfterWrite(fields[i].settingKey, record->Get(i),
                                                            readBack->Get(i)))
                    << fields[i].name;
            }
        }
    }
}

}  // namespace
