#include "models/ReportContent.h"

#include <string_view>

#include "models/SettingsRecordAccess.h"
#include "models/TrendData.h"

void AddShownSettings(const ModelBinding& binding, const ModelVariant& variant,
                      const RecordAccess& record, ReportSheet& sheet) {
    if (!binding.settings) return;
    auto shown = binding.settings(variant);
    SettingsRecordAccess access(*shown);
    // The same record type: its fields in the same order.
    if (access.FieldCount() != record.FieldCount()) return;
    for (std::size_t i = 0; i < record.FieldCount(); ++i) access.Set(i, record.Get(i));
    sheet.settings.clear();
    for (const auto& [label, text] : shown->Shown()) sheet.settings.emplace_back(label, text);
}

void AddLiveValues(const PollOutcome& outcome, ReportSheet& sheet) {
    sheet.live.clear();
    sheet.liveNote.clear();
    constexpr std::string_view kUnits = "Units";
    for (const PageWrite& write : outcome.writes) {
        // Markup that shows no text is the page's images and lamps.
        const std::string text = VisibleText(write);
        if (text.empty()) continue;
        // The firmware has its own line at the top of the report.
        if (write.id == "verlbtext" || write.id == "vertext") continue;
        const std::string_view id = write.id;
        if (id.size() > kUnits.size() && id.ends_with(kUnits)) {
            const std::string_view of = id.substr(0, id.size() - kUnits.size());
            bool joined = false;
            for (auto& [label, shown] : sheet.live)
                if (label == of) {
                    shown += " " + text;
                    joined = true;
                }
            if (joined) continue;
        }
        sheet.live.emplace_back(write.id, text);
    }
    if (outcome.Failed())
        sheet.liveNote = outcome.failureText.empty() ? "The poll failed." : outcome.failureText;
}
