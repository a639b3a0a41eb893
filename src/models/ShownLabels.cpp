#include "models/ShownLabels.h"

#include <cctype>

#include "models/TrendData.h"

namespace {

struct Label {
    std::string_view id;
    std::string_view label;
    std::string_view title;  // the element whose text, where written, is the label
};

// As the pages show them (PageDescriptions): the caption on the value's
// row, above it for the temperatures, or the value's title element.
constexpr Label kLabels[] = {
    {"FlowRate", "Flow Rate", ""},
    {"TotalFlow", "Total Flow", ""},
    {"EnergyRate", "Energy Rate", ""},
    {"TotalEnergy", "Total Energy", ""},
    {"Temperature1", "Temp 1", ""},
    {"CalculationMethod", "Mode", ""},
    {"Temperature2", "Temp 2", ""},
    {"FlowTotal", "Flow Total", ""},
    {"FlowTotalA", "Flow Total A", "FlowTotalDescription"},
    {"FlowTotalB", "Flow Total B", "FlowTotalDescriptionB"},
    {"ValueScaler", "Volume Total", "ValueTitle"},
    {"DeviceCode", "Module", ""},
    {"DirectionIndicator", "Direction", ""},
    {"HighAlarmText", "Alarm", ""},
    {"LowAlarmText", "Alarm", ""},
    {"N2Address", "N2 Address", ""},
    {"statusMessage", "Status", ""},
};

constexpr std::string_view kNotValues[] = {"verlbtext", "vertext", "FlowTotalDescription",
                                           "FlowTotalDescriptionB", "ValueTitle"};

const PageWrite* WriteOf(const PollOutcome& outcome, std::string_view id) {
    for (const PageWrite& write : outcome.writes)
        if (write.id == id) return &write;
    return nullptr;
}

}  // namespace

std::string ShownLabel(const std::string& id, const PollOutcome& outcome) {
    for (const Label& entry : kLabels) {
        if (entry.id != id) continue;
        if (!entry.title.empty())
            if (const PageWrite* title = WriteOf(outcome, entry.title))
                if (std::string text = VisibleText(*title); !text.empty()) return text;
        return std::string(entry.label);
    }
    return id;
}

// FlowRate and FlowRateUnits, FlowTotalA and FlowTotalUnitsA, ValueScaler
// and ValueUnits.
std::string ShownUnit(const std::string& id, const PollOutcome& outcome) {
    std::vector<std::string> names{id + "Units"};
    if (!id.empty() && std::isupper(static_cast<unsigned char>(id.back())))
        names.push_back(id.substr(0, id.size() - 1) + "Units" + id.back());
    if (id == "ValueScaler") names.push_back("ValueUnits");
    for (const auto& name : names)
        if (const PageWrite* unit = WriteOf(outcome, name)) return VisibleText(*unit);
    return {};
}

bool IsUnitOrTitle(std::string_view id) {
    for (std::string_view no : kNotValues)
        if (id == no) return true;
    const auto units = id.find("Units");
    // "Units" at the end, or before one letter (FlowTotalUnitsA).
    return units != std::string_view::npos && units > 0 && id.size() - units <= 6;
}
