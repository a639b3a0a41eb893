#pragma once
// The Eskar wireless receiver with its frequency output. Its K factor and
// offset should equal those of the sensor it listens to; it reports the
// frequency it puts out.
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/DriverContext.h"
#include "devices/RecordField.h"

// The filter coefficients the dialog takes.
inline constexpr AllowedValues kEskarFilterCoefficients{.min = 0.001, .max = 1.0};

struct EskarFreqReceiverRecord {
    std::string ModelText;  // set by a read that found the identification
    std::string Version;
    std::uint32_t SerialNumber = 0;
    bool LostSignalRecovery = false;
    double KFactor = 0;
    double Offset = 0;
    double FilterCoefficient = 0;
    double OutputFrequency = 0;  // Hz
};

class CEskarFreqReceiverDevice {
public:
    static constexpr std::size_t kMinReplyLength = 74;

    explicit CEskarFreqReceiverDevice(const DriverContext& context) : context_(context) {}
    int ReadAll(EskarFreqReceiverRecord& record);
    int WriteParameters(const EskarFreqReceiverRecord& record);

private:
    DriverContext context_;
};

int ParseEskarFreqReceiverReply(std::string_view reply, EskarFreqReceiverRecord& record);

template <>
struct RecordTraits<EskarFreqReceiverRecord> {
    static std::span<const RecordField<EskarFreqReceiverRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
