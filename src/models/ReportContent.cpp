#include "models/ReportContent.h"

#include <string_view>

#include "models/DuneBindings.h"
#include "models/SettingsRecordAccess.h"
#include "models/ShownLabels.h"
#include "models/TrendData.h"

namespace {

// The settings a record of the variant shows with `values` in its fields;
// none for a model without a settings record or a record of another type.
std::vector<ShownSetting> Shown(const ModelBinding& binding, const ModelVariant& variant,
                                std::size_t fields, const auto& valueOf) {
    if (!binding.settings) return {};
    auto shown = binding.settings(variant);
    RecordAccess& access(*shown);
    // The same record type: its fields in the same order.
    if (access.FieldCount() != fields) return {};
    for (std::size_t i = 0; i < fields; ++i) access.Set(i, valueOf(i));
    return shown->Shown();
}

// What the page shows of a value, without its label where the text starts
// with it ("Module: ...") and without the links beside it ("Target N2 Addr
// is 248 (Change)").
std::string ValueText(const std::string& label, std::string text, std::string_view id) {
    if (text.starts_with(label + ": ")) text.erase(0, label.size() + 2);
    if (id == "N2Address") {
        text = text.substr(0, text.find(" ("));
        if (const auto is = text.rfind(" is "); is != std::string::npos) text.erase(0, is + 4);
    }
    return text;
}

}  // namespace

void AddShownSettings(const ModelBinding& binding, const ModelVariant& variant,
                      const RecordAccess& record, ReportSheet& sheet) {
    const auto shown =
        Shown(binding, variant, record.FieldCount(), [&](std::size_t i) { return record.Get(i); });
    if (shown.empty()) return;
    sheet.settings.clear();
    for (const auto& [label, text] : shown) sheet.settings.emplace_back(label, text);
}

void AddUnsentEdits(const ModelBinding& binding, const ModelVariant& variant,
                    const RecordAccess& held, const std::vector<FieldValue>& edited,
                    ReportSheet& sheet) {
    sheet.unsent.clear();
    if (edited.size() != held.FieldCount()) return;
    const auto before =
        Shown(binding, variant, held.FieldCount(), [&](std::size_t i) { return held.Get(i); });
    const auto after =
        Shown(binding, variant, held.FieldCount(), [&](std::size_t i) { return edited[i]; });
    if (!before.empty() && before.size() == after.size()) {
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) sheet.unsent.push_back(after[i]);
        return;
    }
    // A model without its dialog's view: the settings by field.
    for (std::size_t i = 0; i < held.FieldCount(); ++i) {
        if (!held.IsSetting(i)) continue;
        const std::string was = FieldValueText(held.Get(i));
        const std::string now = FieldValueText(edited[i]);
        if (was != now) sheet.unsent.emplace_back(held.FieldName(i), now);
    }
}

void AddLiveValues(const PollOutcome& outcome, ReportSheet& sheet) {
    sheet.live.clear();
    sheet.liveNote.clear();
    for (const PageWrite& write : outcome.writes) {
        if (IsUnitOrTitle(write.id)) continue;
        // Markup that shows no text is the page's images and lamps.
        const std::string shown = VisibleText(write);
        if (shown.empty()) continue;
        const std::string label = ShownLabel(write.id, outcome);
        std::string text = ValueText(label, shown, write.id);
        if (const std::string unit = ShownUnit(write.id, outcome); !unit.empty())
            text += " " + unit;
        sheet.live.emplace_back(label, text);
    }
    if (outcome.Failed())
        sheet.liveNote = outcome.failureText.empty() ? "The poll failed." : outcome.failureText;
}

std::string ReportSerialNumber(const ModelBinding& binding, const ModelVariant& variant,
                               const DriverContext& context, const RecordAccess& record,
                               bool read) {
    std::string version;
    for (std::size_t i = 0; i < record.FieldCount(); ++i) {
        if (record.FieldName(i) == "SerialNumber")
            return read ? FieldValueText(record.Get(i)) : std::string();
        if (read && record.FieldName(i) == "Version") version = FieldValueText(record.Get(i));
    }
    if (binding.model == Model::Dune) return ReadDuneSerialNumber(context, variant, version);
    return {};
}

std::string ReportPortText(bool demo, const std::string& where, int baud) {
    return (demo ? std::string("demo simulator") : where) + " @ " + std::to_string(baud) + "bps";
}
