// A typed value is sent as typed or refused: for every model, variant and
// number setting, `vantrel-cli set FIELD=TEXT` either leaves the instrument
// holding that value (rounded only in the decimals its command cannot carry)
// or exits 2 naming the setting, with nothing but the read sent. What a
// setting takes comes from its declaration (its rows or its range), so a
// value outside it must be refused wherever it is typed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cli/SettingsCommands.h"
#include "devices/AllowedValues.h"
#include "models/ModelBinding.h"
#include "tests/dialogs/RoundTripRig.h"

namespace {

using namespace roundtrip;

// Texts no number setting may take, whatever it is.
const char* const kNeverANumber[] = {
    "",
    "-",
    "+",
    ".",
    "nan",
    "inf",
    "-inf",
    "1e400",
    "1,5",
    "abc",
    "12abc",
    "0x",
    "\xEF\xBC\x91\xEF\xBC\x92" /* full-width 12 */,
    "1\x01",
};

// Numbers around what the declaration allows: each row and one beside the
// rows, or each end of the range and one step past it.
struct Typed {
    std::string text;
    bool mustRefuse;
};

std::vector<Typed> AroundTheDeclaration(const AllowedValues& allowed) {
    std::vector<Typed> typed;
    if (allowed.IsList()) {
        double highest = -std::numeric_limits<double>::infinity();
        double lowest = std::numeric_limits<double>::infinity();
        for (const AllowedRow& row : allowed.rows) {
            typed.push_back({AllowedNumberText(row.value), false});
            highest = std::max(highest, row.value);
            lowest = std::min(lowest, row.value);
        }
        typed.push_back({AllowedNumberText(std::floor(highest) + 1), true});
        typed.push_back({AllowedNumberText(std::ceil(lowest) - 1), true});
        return typed;
    }
    const double past = allowed.step > 0 ? allowed.step : 1;
    const auto inRange = [&](double v) { return InAllowedRange(allowed, v); };
    if (std::isfinite(allowed.min)) {
        typed.push_back({AllowedNumberText(allowed.min), false});
        typed.push_back({AllowedNumberText(allowed.min - past), !inRange(allowed.min - past)});
    }
    if (std::isfinite(allowed.max)) {
        typed.push_back({AllowedNumberText(allowed.max), false});
        typed.push_back({AllowedNumberText(allowed.max + past), !inRange(allowed.max + past)});
    }
    if (allowed.step > 0 && std::isfinite(allowed.min)) {
        const double between = allowed.min + allowed.step / 2;
        typed.push_back({AllowedNumberText(between), !inRange(between)});
    }
    return typed;
}

// A Grove that has not said which it is may lack its pulse output: a pulse
// setting goes out and the read-back says it did not stick (exit 1).
bool MayLackTheSetting(const Row& row, std::string_view field) {
    return row.Name() == "Grove/0" && (field == "PulseWidth" || field == "PulseVolume");
}

TEST(TypedValues, SetSendsWhatIsTypedOrRefusesItAndSendsNothing) {
    int cases = 0;
    for (const ModelBinding& binding : ModelBindings()) {
        if (!binding.settings) continue;
        for (const ModelVariant& variant : binding.variants) {
            if (!MakeSimulator(binding, variant)) continue;
            Row row(binding, variant);
            const auto first = row.Read();
            ASSERT_TRUE(first) << row.Name();
            const auto fields = first->Fields();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const SettingsField& field = fields[i];
                if (!field.IsSetting() || !std::holds_alternative<double>(first->Get(i))) continue;
                std::vector<Typed> typed;
                for (const char* text : kNeverANumber) typed.push_back({text, true});
                typed.push_back({std::string(5000, '9'), true});
                if (field.allowed) {
                    const auto around = AroundTheDeclaration(*field.allowed);
                    typed.insert(typed.end(), around.begin(), around.end());
                }
                for (const Typed& t : typed) {
                    ++cases;
                    row.Fresh();
                    const auto held = row.Read();
                    ASSERT_TRUE(held);
                    row.rig->sent.clear();
                    row.Read();
                    const std::string readOnly = row.rig->sent;
                    row.rig->sent.clear();
                    Output set;
                    const std::string assignment = std::string(field.name) + "=" + t.text;
                    const int code = SetSettings(binding, variant, row.rig->Context(), {assignment},
                                                 set.out, set.err);
                    const std::string sent = row.rig->sent;
                    const auto after = row.Read();
                    ASSERT_TRUE(after) << row.Name() << " " << Printable(assignment);
                    const std::string where =
                        row.Name() + " set " + Printable(assignment.substr(0, 40)) + ": ";
                    // Exit 2 refuses before the instrument is read; exit 1 with
                    // "nothing was sent" refuses what the read showed it cannot take.
                    const bool refused =
                        code == 2 ||
                        (code == 1 && set.err.str().find("nothing was sent") != std::string::npos);
                    if (refused) {
                        // A refusal by the dialog's own check speaks the dialog's
                        // words ("Scaled Pulse Output ..."); any other names the
                        // setting.
                        if (code == 2) {
                            EXPECT_NE(set.err.str().find(field.name), std::string::npos)
                                << where << "the refusal names no setting: " << set.err.str();
                        }
                        // Refused before the line is used, or after the read.
                        EXPECT_TRUE(sent.empty() || sent == readOnly)
                            << where << "refused, but sent " << Printable(sent);
                        EXPECT_TRUE(Drift(*held, *after).empty()) << where << "refused, but moved";
                        continue;
                    }
                    if (MayLackTheSetting(row, field.name) && code == 1 &&
                        set.err.str().find("did not stick") != std::string::npos)
                        continue;
                    EXPECT_FALSE(t.mustRefuse)
                        << where << "taken (exit " << code << "), sent " << Printable(sent);
                    if (t.mustRefuse) continue;
                    EXPECT_EQ(code, 0) << where << set.err.str() << set.out.str();
                    const auto parsed = field.codec->parse(t.text);
                    ASSERT_TRUE(parsed) << where;
                    EXPECT_TRUE(
                        field.codec->sameAfterWrite(field.settingKey, *parsed, after->Get(i)))
                        << where << "the instrument holds " << FieldValueText(after->Get(i));
                }
            }
        }
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
