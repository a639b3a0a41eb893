#include "netproto/MsTpReadProperty.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "netproto/Checksums.h"

namespace vantrel::netproto {
namespace {

constexpr std::uint8_t kFrameDataExpectingReply = 5;
constexpr std::size_t kHeaderLength = 8;
// Where the reader finds the value's tag and the value itself.
constexpr std::size_t kValueTagOffset = 21;
constexpr std::size_t kValueOffset = 22;
// Object name: the character set sits at 23, the text starts at 24.
constexpr std::size_t kNameOffset = 24;
constexpr std::uint8_t kApplicationTagEnumerated = 9;

struct UnitsName {
    std::uint32_t number;
    std::string_view text;
};
// The meter's units; 513 to 517 are its own numbers above the standard's
// range, named as its unit lists name them.
constexpr UnitsName kUnits[] = {
    {17, "KJ"},    {19, "KWH"},      {20, "BTU"},       {27, "Hz"},        {48, "KW"},
    {49, "MW"},    {51, "HP"},       {52, "TonsRefr"},  {62, "degrees C"}, {64, "degrees F"},
    {79, "cft"},   {80, "cm"},       {82, "lit"},       {83, "gal"},       {84, "cfpm"},
    {85, "cmps"},  {87, "lps"},      {88, "lpm"},       {89, "gpm"},       {126, "MJ"},
    {135, "cmph"}, {136, "lph"},     {142, "cfps"},     {146, "MWH"},      {147, "KBTU"},
    {148, "MBTU"}, {157, "KBTU/Hr"}, {159, "ms"},       {165, "cmpm"},     {186, "Kg/m3"},
    {513, "gph"},  {514, "ft3/hr"},  {515, "KBtu/min"}, {516, "Galx100"},  {517, "Galx1000"},
};

char Octet(unsigned value) {
    return static_cast<char>(value & 0xFF);
}

std::uint8_t At(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

}  // namespace

std::string BuildReadPropertyRequest(std::uint32_t objectIdentifier, std::uint8_t property) {
    std::string data;
    data += "\x01\x04";  // NPDU: version 1, expecting reply
    data += "\x02\x03";  // confirmed request, segmented reply accepted, 480 octets
    data += Octet(kReadPropertyInvokeId);
    data += "\x0C";  // ReadProperty
    data += "\x0C";  // context tag 0, four octets
    for (int shift = 24; shift >= 0; shift -= 8) data += Octet(objectIdentifier >> shift);
    data += "\x19";  // context tag 1, one octet
    data += Octet(property);

    std::string frame = "\x55\xFF";
    frame += Octet(kFrameDataExpectingReply);
    frame += Octet(kMeterAddress);
    frame += Octet(kToolAddress);
    frame += Octet(static_cast<unsigned>(data.size()) >> 8);
    frame += Octet(static_cast<unsigned>(data.size()));
    frame += Octet(MsTpHeaderCrc(std::string_view(frame).substr(2, 5)));
    frame += data;
    const std::uint16_t crc = MsTpDataCrc(data);
    frame += Octet(crc);
    frame += Octet(crc >> 8u);
    frame += Octet(0xFF);
    return frame;
}

MsTpReplyBuffer ToReplyBuffer(std::string_view received) {
    MsTpReplyBuffer buffer{};
    const std::size_t n = std::min(received.size(), buffer.size());
    std::memcpy(buffer.data(), received.data(), n);
    return buffer;
}

std::optional<std::string> ReplyObjectName(const MsTpReplyBuffer& reply) {
    const std::size_t length = reply[kValueOffset];
    if (length == 0) return std::nullopt;
    // The length counts the character-set octet; what follows the name (the
    // closing tag) is not part of it.
    const std::size_t end = std::min(kNameOffset + length - 1, reply.size());
    std::string name;
    for (std::size_t i = kNameOffset; i < end && reply[i] != 0; ++i)
        name += static_cast<char>(reply[i]);
    return name;
}

double ReplyPresentValue(const MsTpReplyBuffer& reply) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits = bits << 8 | reply[kValueOffset + i];
    return static_cast<double>(std::bit_cast<float>(bits));
}

std::uint32_t ReplyUnits(const MsTpReplyBuffer& reply) {
    const std::uint8_t tag = reply[kValueTagOffset];
    const std::size_t length = tag & 0x07u;
    // Units above 255 take two octets; reading only the first would name
    // another unit or none.
    if ((tag >> 4) != kApplicationTagEnumerated || (tag & 0x08u) || length < 1 || length > 4)
        return reply[kValueOffset];
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) value = value << 8 | reply[kValueOffset + i];
    return value;
}

std::string_view UnitsText(std::uint32_t units) {
    for (const auto& row : kUnits)
        if (row.number == units) return row.text;
    return {};
}

namespace {

// Where a reply stands: octets still to come, or done (then good or not).
struct ReplyState {
    std::size_t lacking = 0;
    bool good = false;
};

ReplyState JudgeReply(std::string_view received) {
    constexpr std::string_view kPreamble = "\x55\xFF";
    const std::size_t seen = std::min(received.size(), kPreamble.size());
    if (received.substr(0, seen) != kPreamble.substr(0, seen)) return {};
    if (received.size() < kHeaderLength) return {kHeaderLength - received.size()};
    if (MsTpHeaderCrc(received.substr(2, 5)) != At(received, 7)) return {};
    const std::size_t dataLength = std::size_t{At(received, 5)} << 8 | At(received, 6);
    // A frame without data is no reply; nor is one longer than the buffer.
    const std::size_t whole = kHeaderLength + dataLength + 2;
    if (dataLength == 0 || whole > kMsTpReplyBufferSize) return {};
    if (received.size() < whole) return {whole - received.size()};
    const std::uint16_t crc = MsTpDataCrc(received.substr(kHeaderLength, dataLength));
    const bool good = received.size() == whole && At(received, whole - 2) == (crc & 0xFF) &&
                      At(received, whole - 1) == (crc >> 8);
    return {0, good};
}

}  // namespace

std::optional<std::size_t> MsTpReplyOctetsMissing(std::string_view received) {
    return JudgeReply(received).lacking;
}

bool IsGoodMsTpReply(std::string_view received) {
    const ReplyState state = JudgeReply(received);
    return state.lacking == 0 && state.good;
}

}  // namespace vantrel::netproto
