// Settings files: every model's record survives a save and a load exactly,
// a file of another model or variant is refused, and a damaged file leaves
// the record as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "settingsfile/ConfigSnapshot.h"
#include "models/ModelBinding.h"
#include "models/SettingsRecordAccess.h"
#include "sim/Instrument.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using vantrel::testing::SimulatedPort;

// Doubles moved off the instrument's single-precision values, so that only
// an exact text survives the trip.
void NudgeDoubleSettings(SettingsRecord& record) {
    // Fields are addressed by position, so the same index i reads the value with Get and writes it
    // back with Set; fields that are not settings are left alone.
    const auto fields = record.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].IsSetting()) continue;
        const FieldValue value = record.Get(i);
        // Adding 0.1 and then stepping one representable double toward 1e300 gives a value with no
        // short decimal form: 2.5, for example, becomes the double just above 2.6, and only a
        // full-precision text brings it back unchanged.
        if (const double* d = std::get_if<double>(&value))
            record.Set(i, std::nextafter(*d + 0.1, 1e300));
    }
}

// Doubles are compared bit for bit, so a NaN matches a NaN with the same bits and -0.0 does not
// match 0.0; any other alternative falls back to the variant's own ==.
bool Same(const FieldValue& a, const FieldValue& b) {
    const double* da = std::get_if<double>(&a);
    const double* db = std::get_if<double>(&b);
    if (da && db) return std::memcmp(da, db, sizeof(double)) == 0;
    return a == b;
}

// Each variant of each model that has a settings factory is read from its simulator, nudged,
// written to a file and loaded into a fresh record; every setting must come back exactly.
TEST(SettingsFile, EveryVariantsRecordRoundTripsExactly) {
    int checked = 0;
    for (const ModelBinding& binding : ModelBindings()) {
        // Models without a settings factory have no settings file and are skipped.
        if (!binding.settings) continue;
        for (const ModelVariant& variant : binding.variants) {
            SCOPED_TRACE(std::string(InfoOf(binding.model).name) + " " +
                         std::string(variant.cliName));
            SimulatedPort sim(binding.model, MakeSimulator(binding, variant));
            auto saved = binding.settings(variant);
            // ReadAll returns 0 on success; without it the record would hold only defaults.
            ASSERT_EQ(saved->ReadAll(sim.Context()), 0);
            NudgeDoubleSettings(*saved);
            RecordAccess& savedAccess(*saved);
            const RecordIdentity identity = IdentityOf(binding.model, variant);
            const std::string file = SnapshotJson(identity, savedAccess);

            // The second record is never read from the instrument, so any setting that matches can
            // only have come from the file.
            auto loaded = binding.settings(variant);
            RecordAccess& loadedAccess(*loaded);
            const SnapshotLoad load = LoadSnapshot(file, identity, loadedAccess);
            ASSERT_TRUE(load.loaded) << load.error;
            // The file was written from a complete record, so nothing should be reported as
            // ignored or missing.
            EXPECT_TRUE(load.notes.empty());
            // The firmware text the load reports is the saved record's Version field, formatted by
            // FieldValueText.
            EXPECT_EQ(load.firmware, FieldValueText(saved->Get(*saved->FieldIndex("Version"))));
            const auto fields = saved->Fields();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (!fields[i].IsSetting()) continue;
                EXPECT_TRUE(Same(saved->Get(i), loaded->Get(i))) << fields[i].name;
            }
            // SettingDifferences compares the saved values with the loaded record, so it must also
            // find no difference.
            EXPECT_TRUE(SettingDifferences(FieldValues(savedAccess), loadedAccess).empty());
            ++checked;
        }
    }
    // Guards against the loops passing while checking too few records, for example when most
    // bindings lost their settings factory.
    EXPECT_GE(checked, 14);
}

// A Birch record as the simulator reports it.
struct BirchFile : ::testing::Test {
    const ModelBinding& birch = BindingOf(Model::Birch);
    const ModelVariant& only = birch.variants.front();
    SimulatedPort sim{Model::Birch, MakeSimulator(birch, only)};
    std::unique_ptr<SettingsRecord> record = birch.settings(only);
    RecordAccess& access{*record};

    // The record starts from the simulator's values, and a failed read stops the test before its
    // body runs.
    void SetUp() override { ASSERT_EQ(record->ReadAll(sim.Context()), 0); }
    std::string File() { return SnapshotJson(IdentityOf(Model::Birch, only), access); }
    // The field must exist; Index dereferences the lookup without checking it.
    std::size_t Index(const char* name) { return *record->FieldIndex(name); }
};

TEST_F(BirchFile, AnotherModelsFileIsRefusedNamingBoth) {
    const std::string file = File();
    const ModelBinding& alder = BindingOf(Model::Alder);
    ASSERT_FALSE(alder.variants.empty());
    auto other = alder.settings(alder.variants.front());
    RecordAccess& otherAccess(*other);
    // The record's JSON is taken before the load so that any field set by a refused load would
    // show.
    const std::string before = other->Json();
    const SnapshotLoad load =
        LoadSnapshot(file, IdentityOf(Model::Alder, alder.variants.front()), otherAccess);
    EXPECT_FALSE(load.loaded);
    EXPECT_EQ(load.error,
              "The file holds the settings of the Birch, not of the Alder. Nothing was loaded.");
    EXPECT_EQ(other->Json(), before);

    // The same model with another variant is also refused, and the message names each variant in
    // parentheses.
    const ModelBinding& eskar = BindingOf(Model::Eskar);
    ASSERT_GE(eskar.variants.size(), 2u);
    auto sensor = eskar.settings(eskar.variants[0]);
    RecordAccess& sensorAccess(*sensor);
    // Variant 1's identity is written over the values of a variant 0 record, so only the identity
    // differs.
    const std::string pulseFile =
        SnapshotJson(IdentityOf(Model::Eskar, eskar.variants[1]), sensorAccess);
    EXPECT_EQ(
        LoadSnapshot(pulseFile, IdentityOf(Model::Eskar, eskar.variants[0]), sensorAccess).error,
        "The file holds the settings of the Eskar (pulse), not of the Eskar (sensor). "
        "Nothing was loaded.");
}

TEST_F(BirchFile, ADamagedFileChangesNothing) {
    const std::string good = File();
    std::string wrongKind = good;
    // The key text with its colon and space is 11 characters, so k + 11 is where the value begins.
    const std::size_t k = wrongKind.find("\"KFactor\": ");
    wrongKind.insert(k + 11, "\"");
    // A second quote before the next comma turns a number such as 2.5 into the text "2.5".
    wrongKind.insert(wrongKind.find(',', k), "\"");
    std::string newer = good;
    // The replaced text, a quote, schema, a quote, a colon, a space and 1, is exactly 11
    // characters.
    newer.replace(newer.find("\"schema\": 1"), 11, "\"schema\": 2");
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"cut short", good.substr(0, good.find("KFactor") + 3), "unterminated string"},
        {"empty", "", "unexpected end"},
        {"not JSON", "KFactor=2.5\n", "unexpected character"},
        {"an array", "[1, 2]", "not a JSON object"},
        {"no fields", R"({"schema": 1, "model": "Birch", "variant": ""})", "no fields"},
        {"no schema", R"({"model": "Birch", "fields": {}})", "no schema"},
        {"a text where a number goes", wrongKind, "KFactor is not of its kind"},
        {"a newer schema", newer, "newer version"},
        {"deep nesting", std::string(100, '[') + std::string(100, ']'), "nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A changed record would show whether anything was set before the
        // fault was found.
        record->Set(Index("Offset"), 7.25);
        const std::string before = record->Json();
        const SnapshotLoad load = LoadSnapshot(c.text, IdentityOf(Model::Birch, only), access);
        EXPECT_FALSE(load.loaded);
        EXPECT_NE(load.error.find(c.reason), std::string::npos) << load.error;
        // rfind with position 0 tests for a prefix: every refusal starts with the same sentence
        // and then gives its reason.
        EXPECT_EQ(load.error.rfind("The file is not a settings file that can be read (", 0), 0u);
        // However far the parse got, the record's JSON must be unchanged.
        EXPECT_EQ(record->Json(), before);
    }
}

// The model name is matched regardless of letter case, but only as the whole word: Birches and
// another model are refused.
TEST_F(BirchFile, TheModelIsNamedInAnyLetterCaseAsTheCommandLineTakesIt) {
    const struct {
        const char* model;
        bool loaded;
    } cases[] = {
        {"birch", true}, {"BIRCH", true}, {"bIrCh", true}, {"Birches", false}, {"Alder", false}};
    for (const auto& c : cases) {
        // A file that is as small as possible and still accepted: schema 1, an empty variant and a
        // single field.
        const std::string file = std::string(R"({"schema": 1, "model": ")") + c.model +
                                 R"(", "variant": "", "fields": {"KFactor": 3.125}})";
        const SnapshotLoad load = LoadSnapshot(file, IdentityOf(Model::Birch, only), access);
        EXPECT_EQ(load.loaded, c.loaded) << c.model << ": " << load.error;
        if (c.loaded) {
            EXPECT_EQ(record->Get(Index("KFactor")), FieldValue(3.125)) << c.model;
        }
    }
}

// A file with a field that is not a setting (Version) and two names the Birch lacks; only KFactor
// may be taken.
TEST_F(BirchFile, UnknownFieldsAreNotedAndOnlySettingsAreTaken) {
    const std::vector<FieldValue> instrument = FieldValues(access);
    const std::string file = R"({"schema": 1, "model": "Birch", "variant": "", "fields": {
        "KFactor": 3.125, "Version": "9.99", "Colour": "red", "Flux": 1}})";
    const SnapshotLoad load = LoadSnapshot(file, IdentityOf(Model::Birch, only), access);
    ASSERT_TRUE(load.loaded) << load.error;
    // The first note lists the unknown names in the order the file gives them; the second lists
    // the settings the file left out.
    ASSERT_EQ(load.notes.size(), 2u);
    EXPECT_EQ(load.notes[0], "Ignored fields the Birch does not have: Colour, Flux");
    EXPECT_EQ(load.notes[1].rfind("Not in the file, left as they were: ", 0), 0u) << load.notes[1];
    EXPECT_NE(load.notes[1].find("Offset"), std::string::npos) << load.notes[1];
    EXPECT_EQ(record->Get(Index("KFactor")), FieldValue(3.125));
    // The version is the instrument's, never a file's.
    EXPECT_EQ(record->Get(Index("Version")), instrument[Index("Version")]);
    // Compared against the values read at setup, only KFactor differs; the Version in the file
    // changed nothing.
    const auto differences = SettingDifferences(instrument, access);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].field, "KFactor");
    EXPECT_EQ(differences[0].after, "3.125");
}

// JSON has no literal for NaN or for infinity, yet the load must restore both.
TEST_F(BirchFile, ValuesJsonCannotHoldComeBackAsTheyWere) {
    record->Set(Index("KFactor"), std::numeric_limits<double>::quiet_NaN());
    record->Set(Index("Offset"), -std::numeric_limits<double>::infinity());
    const std::string file = File();
    auto loaded = birch.settings(only);
    RecordAccess& loadedAccess(*loaded);
    ASSERT_TRUE(LoadSnapshot(file, IdentityOf(Model::Birch, only), loadedAccess).loaded);
    // NaN never equals itself, so the test checks isnan instead of comparing.
    EXPECT_TRUE(std::isnan(std::get<double>(loaded->Get(Index("KFactor")))));
    EXPECT_EQ(std::get<double>(loaded->Get(Index("Offset"))),
              -std::numeric_limits<double>::infinity());
}

}  // namespace
