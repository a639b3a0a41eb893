// The reply helpers over arbitrary text: no read outside the value, no
// undefined arithmetic, whatever the instrument sends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/ReplyHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the width and base; the rest is the text,
    // kept in the fuzzer's own exactly-sized buffer so an over-read shows.
    const int width = data[0];
    const int base = data[1] % 40;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string value;
    for (std::string_view key : {"\r\nv", "\r\nk=", "\r\n4n20=", "\r\nu=", "="})
        ExtractReplyField(key, text, value);
    ExtractReplyField("\r\nk=", text, value, static_cast<std::size_t>(width));

    volatile float sink = DecodeDeviceFloat(text);
    sink = DecodeIeeeHex(text);
    volatile std::int32_t isink = ParseRadix(text, width, base) ^ ParseHexLittleEndian(text);
    isink = Hex4(text) ^ Hex8(text) ^ Hex4LowByteFirst(text) ^ FirstByte(text);
    // Setting commands from whatever the decoders produce.
    const std::string command =
        FloatSetting("k", sink) + IntSetting("u", isink) + HexSetting("d", isink);
    (void)command;
    return 0;
}
