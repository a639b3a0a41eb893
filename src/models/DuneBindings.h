#pragma once
// The Dune family's poll, settings and clear for the model table: the
// variant chosen on the page picks the port and the operations.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "models/ModelBinding.h"

PollOutcome PollDune(const DriverContext& context, const ModelVariant& variant);
std::unique_ptr<SettingsRecord> DuneSettingsRecord(const ModelVariant& variant);
int ClearDuneTotals(const DriverContext& context, const ModelVariant& variant);
// The meter's serial number from its diagnostics read, for a variant and
// firmware `version` that have one; empty for the others or when the read
// fails.
std::string ReadDuneSerialNumber(const DriverContext& context, const ModelVariant& variant,
                                 std::string_view version);

// The page's N2 line for the target address, with its two links.
std::string N2AddressMarkup(int address);

inline constexpr const char* kDunePollFailedText = "Communication Error. Check Cables & Try Again";
inline constexpr const char* kDuneWrongDeviceText =
    "Communication Error. Invalid Device Connected, Check Device Type";
