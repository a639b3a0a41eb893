// What is read is what is written back: for every model and variant, the
// command line's get --save / set --file and set FIELD=VALUE leave the
// settings nobody named as the instrument holds them. Driven in-process
// through the command line's own functions, on virtual time.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/SettingsCommands.h"
#include "models/ModelBinding.h"
#include "platform/TextFile.h"
#include "tests/dialogs/RoundTripRig.h"

namespace {

using namespace roundtrip;

// For every row of the rig, the held settings are saved to a file. Set --file of that file on the
// same instrument must send only what a read sends and report nothing to change. On a fresh
// instrument, the file must leave no drift from what was held.
TEST(SettingsRoundTrip, SavedFileWrittenBackRestoresWhatWasHeld) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("settings.json").toStdString();
    ForEveryRow([&](Row& row, std::size_t field, std::string_view name, const FieldValue& value) {
        auto held = row.Read();
        ASSERT_TRUE(held) << Where(row, name, value);
        Output save;
        ASSERT_EQ(
            SaveSettings(row.binding, row.variant, row.rig->Context(), path, save.out, save.err), 0)
            << Where(row, name, value) << save.err.str();
        std::string text;
        std::string error;
        ASSERT_TRUE(vantrel::ReadTextFile(path, text, error)) << error;

        // The file equals the instrument: a read, and nothing written.
        row.rig->sent.clear();
        Output same;
        const int sameCode = SetSettingsFromFile(row.binding, row.variant, row.rig->Context(), text,
                                                 {}, same.out, same.err);
        const std::string sentForSame = row.rig->sent;
        row.rig->sent.clear();
        auto reread = row.Read();
        ASSERT_TRUE(reread);
        const std::string readOnly = row.rig->sent;
        std::vector<std::string> problems;
        if (sameCode != 0)
            problems.push_back("set --file of an equal file failed: " + same.err.str());
        if (same.out.str().find("The instrument already holds these settings.") ==
            std::string::npos)
            problems.push_back("set --file of an equal file saw differences: " + same.out.str());
        if (sentForSame != readOnly)
            problems.push_back("set --file of an equal file sent more than a read: " +
                               Printable(sentForSame));
        Report("file", row, name, value, problems, sentForSame);

        // Written into another instrument of the variant, the file leaves it
        // holding what the first one held.
        row.Fresh();
        row.rig->sent.clear();
        Output into;
        const int code = SetSettingsFromFile(row.binding, row.variant, row.rig->Context(), text, {},
                                             into.out, into.err);
        auto after = row.Read();
        ASSERT_TRUE(after) << Where(row, name, value);
        problems.clear();
        // A refusal that says nothing was sent is not a problem. Otherwise every field of the
        // fresh instrument must match what the first one held.
        if (code != 0) {
            if (into.err.str().find("nothing was sent") == std::string::npos)
                problems.push_back("set --file failed: " + into.err.str());
        } else {
            problems = Drift(*held, *after);
        }
        Report("file", row, name, value, problems, row.rig->sent);
        (void)field;
    });
}

// The assignment names another setting at the value it holds. Any other setting moving shows a
// write that changed what was not named.
TEST(SettingsRoundTrip, SetTouchesOnlyWhatItNames) {
    ForEveryRow([&](Row& row, std::size_t seeded, std::string_view name, const FieldValue& value) {
        auto held = row.Read();
        ASSERT_TRUE(held) << Where(row, name, value);
        // Another setting, set to the value it holds: every setting is written
        // again, and none may move.
        const auto fields = held->Fields();
        std::optional<std::string> assignment;
        for (std::size_t j = 0; j < fields.size() && !assignment; ++j) {
            // The seeded field is skipped, as are fields that are not settings.
            if (j == seeded || !fields[j].IsSetting()) continue;
            const std::string text = FieldValueText(held->Get(j));
            const auto parsed = fields[j].codec->parse(text);
            // The held value's text must parse, be accepted, and encode to the same command as the
            // held value. Otherwise the assignment would itself change the wire value.
            if (!parsed || fields[j].codec->refusal(fields[j].settingKey, *parsed)) continue;
            if (fields[j].codec->command(fields[j].settingKey, *parsed) !=
                fields[j].codec->command(fields[j].settingKey, held->Get(j)))
                continue;
            assignment = std::string(fields[j].name) + "=" + text;
        }
        ASSERT_TRUE(assignment) << row.Name() << " has no other setting to name";
        row.rig->sent.clear();
        Output set;
        const int code = SetSettings(row.binding, row.variant, row.rig->Context(), {*assignment},
                                     set.out, set.err);
        const std::string sent = row.rig->sent;
        auto after = row.Read();
        ASSERT_TRUE(after) << Where(row, name, value);
        std::vector<std::string> problems = Drift(*held, *after);
        // A refusal that sent nothing is accepted; any drift is still reported, headed by the
        // assignment.
        if (code != 0 && set.err.str().find("nothing was sent") == std::string::npos)
            problems.push_back("set " + *assignment + " failed: " + set.err.str());
        if (!problems.empty()) problems.insert(problems.begin(), "after set " + *assignment);
        Report("set", row, name, value, problems, sent);
    });
}

}  // namespace
