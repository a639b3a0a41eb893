/*
 * Each pass reads 44 registers from 0 and lists each map row's float as a "name = value" line. A
 * row is compared with the reference only when the row names a reference field and that field was
 * given. Any failed read or mismatch fails the test. The closing lines tell which references were
 * compared, then give the verdict.
 */
#include "netproto/ModbusReadback.h"

#include <array>
#include <charconv>

#include "netproto/CModbusClient.h"

namespace vantrel::netproto {
namespace {

using R = ModbusReference;

// Each row takes two registers from an even start, 0 to 42, so together they cover the 44 read;
// four rows name a reference field.
constexpr std::array<ModbusMapRow, 22> kMap{{
    {"Temp1", 0, nullptr},
    {"Temp2", 2, nullptr},
    {"FlowFreq", 4, nullptr},
    {"Vol.Total", 6, nullptr},
    {"EnergyTotal", 8, nullptr},
    {"FlowRate", 10, nullptr},
    {"EnergyRate", 12, nullptr},
    {"KFactor", 14, &R::kFactor},
    {"Offset", 16, &R::offset},
    {"TempMode", 18, nullptr},
    {"FlowFilter", 20, &R::flowFilter},
    {"TempFilter", 22, &R::energyFilter},
    {"SpHtCapacity", 24, nullptr},
    {"FluidDensity", 26, nullptr},
    {"TAinCoeff", 28, nullptr},
    {"TBinCoeff", 30, nullptr},
    {"TCinCoeff", 32, nullptr},
    {"TinOffset", 34, nullptr},
    {"TAoutCoeff", 36, nullptr},
    {"TBoutCoeff", 38, nullptr},
    {"TCoutCoeff", 40, nullptr},
    {"ToutOffset", 42, nullptr},
}};

}  // namespace

std::span<const ModbusMapRow> ModbusRegisterMap() {
    return kMap;
}

std::string ModbusValueLine(std::string_view name, float value) {
    // "%f" without the process locale: a float needs at most 39 digits before
    // the point.
    std::array<char, 64> number{};
    const auto [end, ec] = std::to_chars(number.data(), number.data() + number.size(),
                                         static_cast<double>(value), std::chars_format::fixed, 6);
    std::string line(name);
    line += " = ";
    // When the conversion fails, the number part is left empty and the line ends after " = ".
    line.append(number.data(), ec == std::errc() ? end : number.data());
    return line;
}

bool MatchesReference(float meterValue, double referenceValue) {
    // The reference is rounded to float first, so 0.1 matches the float nearest 0.1, not only an
    // exact double.
    return meterValue == static_cast<float>(referenceValue);
}

std::string ComparedReferenceLine(const ModbusReference& reference) {
    std::string given;
    std::string missing;
    for (const ModbusReferenceField& field : kModbusReferenceFields) {
        // A field goes to `given` when its optional holds a value and to `missing` otherwise,
        // keeping the order of kModbusReferenceFields.
        std::string& list = reference.*field.value ? given : missing;
        if (!list.empty()) list += ", ";
        list += field.name;
    }
    std::string line = "Reference values compared: " + (given.empty() ? "none" : given);
    if (!missing.empty()) line += " (" + missing + " not given)";
    return line + ".";
}

bool RunModbusReadback(CModbusClient& client, const std::optional<ModbusReference>& reference,
                       const std::function<void(const std::string&)>& addLine, bool sayCompared) {
    bool passed = true;
    for (int pass = 0; pass < kReadbackPasses; ++pass) {
        // A failed read adds the error line, but its pass still lists values and the later passes
        // still run.
        if (client.ReadHoldingRegisters(0, kReadbackRegisters) == 0) {
            addLine(std::string(kReadError));
            passed = false;
        }
        // After a failed read the lines show what did arrive.
        for (const ModbusMapRow& row : kMap) {
            const float value = client.RegisterFloat(row.firstRegister);
            addLine(ModbusValueLine(row.name, value));
            if (!reference || !row.reference) continue;
            if (const auto& wanted = (*reference).*row.reference;
                wanted && !MatchesReference(value, *wanted))
                passed = false;
        }
    }
    // A reference with no value set is treated as no reference at all.
    const bool anyGiven = reference && (reference->kFactor || reference->offset ||
                                        reference->flowFilter || reference->energyFilter);
    if (!anyGiven)
        addLine(std::string(kNoReference));
    else if (sayCompared)
        addLine(ComparedReferenceLine(*reference));
    // A mismatch alone also ends with the read-error line, since `passed` alone picks the text.
    addLine(std::string(passed ? kTestPassed : kReadError));
    return passed;
}

}  // namespace vantrel::netproto
