#pragma once
// The Eskar wireless receiver with its scaled pulse output. It reads and
// writes the serial number of the sensor it listens to, the pulse scaling,
// the units and the lost signal recovery switch, and reports the volume
// total. Numbers travel as hex text.
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/DriverContext.h"
#include "devices/RecordField.h"

// What the dialog offers: a volume unit row of its list (high nibble, 0-3)
// with a rate unit row of its hidden list (low nibble, 0-7), and a pulse
// width in whole milliseconds.
inline constexpr AllowedValues kEskarLitersUnitsBytes{.min = 0x30, .max = 0x37, .step = 1};
inline constexpr AllowedValues kEskarCubicFeetUnitsBytes{
    .min = 0x20, .max = 0x27, .step = 1, .orElse = &kEskarLitersUnitsBytes};
inline constexpr AllowedValues kEskarCubicMetersUnitsBytes{
    .min = 0x10, .max = 0x17, .step = 1, .orElse = &kEskarCubicFeetUnitsBytes};
inline constexpr AllowedValues kEskarUnitsBytes{
    .min = 0x00, .max = 0x07, .step = 1, .orElse = &kEskarCubicMetersUnitsBytes};
inline constexpr AllowedValues kEskarReceiverPulseWidths{
    .min = 50, .max = 5000, .step = 1, .unit = "ms"};

struct EskarReceiverRecord {
    std::string ModelText;  // set by a read that found the identification
    std::string Version;
    std::uint32_t SerialNumber = 0;
    double PulseVolume = 0;       // in the volume unit of UnitsByte
    std::int32_t PulseWidth = 0;  // ms
    double TotalVolume = 0;       // US gallons
    double ValueP = 0;
    // High nibble: volume unit row; low nibble: rate unit row.
    std::int32_t UnitsByte = 0;
    bool LostSignalRecovery = false;
};

class CEskarReceiverDevice {
public:
    static constexpr std::size_t kMinReplyLength = 81;

    explicit CEskarReceiverDevice(const DriverContext& context) : context_(context) {}
    // 0, 2 (only short replies) or 3 (identification or a key missing).
    int ReadAll(EskarReceiverRecord& record);
    int WriteParameters(const EskarReceiverRecord& record);

private:
    DriverContext context_;
};

// The pulse receiver's reply scanned into `record`; 0 or 3.
int ParseEskarReceiverReply(std::string_view reply, EskarReceiverRecord& record);

template <>
struct RecordTraits<EskarReceiverRecord> {
    static std::span<const RecordField<EskarReceiverRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
