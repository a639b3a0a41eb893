// A typed value is sent as typed or refused: for every model, variant and
// number setting, `vantrel-cli set FIELD=TEXT` either leaves the instrument
// holding that value (rounded only in the decimals its command cannot carry)
// or exits 2 naming the setting, with nothing but the read sent. What a
// setting takes comes from its declaration (its rows or its range), so a
// value outside it must be refused wherever it is typed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/SettingsCommands.h"
#include "devices/AllowedValues.h"
#include "devices/FieldCodecs.h"
#include "models/ModelBinding.h"
#include "tests/dialogs/RoundTripRig.h"
#include "tests/dialogs/TypedTexts.h"

namespace {

using namespace roundtrip;

using typedtext::AroundTheDeclaration;
using typedtext::kNeverANumber;
using Typed = typedtext::TypedText;

// A Grove that has not said which it is may lack its pulse output: a pulse
// setting goes out and the read-back says it did not stick (exit 1).
bool MayLackTheSetting(const Row& row, std::string_view field) {
    return row.Name() == "Grove/0" && (field == "PulseWidth" || field == "PulseVolume");
}

const char* const kBeyondSingle[] = {"16777217", "99999999", "-12345679"};

// Whether the instrument keeps the whole part of what was typed.
bool KeepsTheWholePart(const FieldValue& typed, const FieldValue& held) {
    return std::trunc(NumberOf(typed)) == std::trunc(NumberOf(held));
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
                // Whole numbers past what single precision holds exactly.
                for (const char* beyond : kBeyondSingle) typed.push_back({beyond, false});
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
                    // Rounding takes decimals only: a whole number the wire
                    // carries whole is held whole.
                    if (std::fabs(NumberOf(*parsed)) >= 16777216.0) {
                        EXPECT_TRUE(KeepsTheWholePart(*parsed, after->Get(i)))
                            << where << "the instrument holds " << FieldValueText(after->Get(i));
                    }
                }
            }
        }
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
