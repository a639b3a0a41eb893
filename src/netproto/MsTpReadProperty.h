#pragma once
// The BACnet ReadProperty request the readback sends as an MS/TP frame, and
// the reader of the meter's reply. The reader takes each value at the fixed
// offset where a ComplexACK of ReadProperty puts it (two-octet NPDU, the
// echoed object and property, opening tag 3), as the meter answers it, from
// a frame whose CRCs the exchange has checked; it never reads past the buffer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::netproto {

// Object types and properties of the standard's enumerations.
constexpr std::uint32_t kObjectTypeAnalogInput = 0;
constexpr std::uint32_t kObjectTypeAnalogValue = 2;
constexpr std::uint32_t kObjectTypeDevice = 8;
constexpr std::uint8_t kPropertyObjectName = 77;
constexpr std::uint8_t kPropertyPresentValue = 85;
constexpr std::uint8_t kPropertyUnits = 117;

constexpr std::uint32_t ObjectIdentifier(std::uint32_t type, std::uint32_t instance) {
    return type << 22 | (instance & 0x3FFFFF);
}

// The meter answers at MAC address 1; the tool sends from 0.
constexpr std::uint8_t kMeterAddress = 1;
constexpr std::uint8_t kToolAddress = 0;
constexpr std::uint8_t kReadPropertyInvokeId = 5;
constexpr std::size_t kMsTpRequestLength = 24;

// Preamble, Data Expecting Reply header, NPDU, confirmed ReadProperty with
// the object and property, data CRC and one pad octet.
std::string BuildReadPropertyRequest(std::uint32_t objectIdentifier, std::uint8_t property);

// The reply as read: zeroed first, so what the meter did not send reads 0.
constexpr std::size_t kMsTpReplyBufferSize = 256;
using MsTpReplyBuffer = std::array<std::uint8_t, kMsTpReplyBufferSize>;
MsTpReplyBuffer ToReplyBuffer(std::string_view received);

// The object name; nullopt when its length octet reads 0 (no reply, an
// error PDU, an empty name, or a name of three characters or fewer whose
// length sits in the tag itself).
std::optional<std::string> ReplyObjectName(const MsTpReplyBuffer& reply);
// The REAL at offsets 22-25, most significant octet first.
double ReplyPresentValue(const MsTpReplyBuffer& reply);
// The engineering-units number, as long as its enumerated tag says (one to
// four octets); a reply without such a tag gives the octet at offset 22.
std::uint32_t ReplyUnits(const MsTpReplyBuffer& reply);
// The unit's text; empty for numbers the table does not hold.
std::string_view UnitsText(std::uint32_t units);

// How many more octets the read of a reply waits for: those its frame still
// lacks, or 0 once it is done: a whole frame is in, or what came can be no
// good frame any more (no preamble, a bad header CRC, a length the buffer
// cannot hold). Never none: a damaged reply is not worth a quiet time.
std::optional<std::size_t> MsTpReplyOctetsMissing(std::string_view received);
// True when `received` is exactly one whole data frame whose header CRC and
// data CRC hold: only such a frame is a reply.
bool IsGoodMsTpReply(std::string_view received);

}  // namespace vantrel::netproto
