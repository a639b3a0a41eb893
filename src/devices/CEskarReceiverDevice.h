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
