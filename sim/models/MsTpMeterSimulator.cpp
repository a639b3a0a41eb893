/*
 * Answers BACnet ReadProperty requests over MS/TP for the meter's object list. The framer passes
 * each checked frame to handleFrame, which tests the frame header and the NPDU, and hands the APDU
 * to Answer. Answer decodes the object identifier and property, records the identifier in asked_,
 * and builds either a ComplexACK, whose value comes from Value, or an Error PDU. Reply wraps
 * either one in an MS/TP frame addressed to the requester. Requests that the framer refuses get an
 * Error PDU with an operational-problem code. Tests shape the replies through objects, meter and
 * faults.dropKey.
 */
#include "sim/models/MsTpMeterSimulator.h"

#include <bit>

#include "sim/MsTpFramer.h"

namespace vantrel::sim {
namespace {

constexpr std::uint8_t kDataExpectingReply = 5;
constexpr std::uint8_t kDataNotExpectingReply = 6;
constexpr std::uint8_t kReadProperty = 12;
constexpr std::uint32_t kAnalogInput = 0;
constexpr std::uint32_t kAnalogValue = 2;
constexpr std::uint32_t kDevice = 8;
constexpr std::uint32_t kObjectName = 77;
constexpr std::uint32_t kPresentValue = 85;
constexpr std::uint32_t kUnits = 117;
// Error classes and codes of the standard.
constexpr std::uint8_t kClassDevice = 0;
constexpr std::uint8_t kClassObject = 1;
constexpr std::uint8_t kClassProperty = 2;
constexpr std::uint8_t kCodeOperationalProblem = 25;
constexpr std::uint8_t kCodeUnknownObject = 31;
constexpr std::uint8_t kCodeUnknownProperty = 32;

// Reads an octet as unsigned, so octets of 0x80 and above don't sign-extend when they are shifted
// into wider values.
std::uint8_t At(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

char Octet(std::uint32_t v) {
    return static_cast<char>(v & 0xFF);
}

// An unsigned value in as few octets as it needs (1 to 4).
std::string Unsigned(std::uint32_t value) {
    std::string out;
    // The do-while emits at least one octet, so 0 encodes as a single zero octet; 117 gives 0x75,
    // and 300 gives 0x01 0x2C, most significant first.
    do {
        out.insert(out.begin(), Octet(value));
        value >>= 8;
    } while (value != 0);
    return out;
}

std::string EnumeratedTag(std::uint32_t value) {
    const std::string octets = Unsigned(value);
    // The low three bits of the tag octet carry the octet count; units 513 become 0x02 0x01, so
    // the tag octet is 0x92.
    return Octet(0x90u | static_cast<std::uint32_t>(octets.size())) + octets;
}

// A Character String in ANSI X3.4: the length counts the character-set
// octet; up to four octets it sits in the tag itself.
std::string CharacterStringTag(const std::string& text) {
    // "Power" gives length 6: 0x75, 0x06, the zero character-set octet, then the text. A dropped
    // (empty) name gives length 1 and the tag alone holds it.
    const std::size_t length = text.size() + 1;
    std::string out;
    if (length <= 4) {
        out += Octet(0x70u | static_cast<std::uint32_t>(length));
    } else {
        out += Octet(0x75);
        out += Octet(static_cast<std::uint32_t>(length));
    }
    out += '\0';
    return out + text;
}

std::string RealTag(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    std::string out(1, Octet(0x44));
    // The float's bits go out most significant octet first, whatever the host's byte order.
    for (int shift = 24; shift >= 0; shift -= 8) out += Octet(bits >> shift);
    return out;
}

std::string ErrorPdu(std::uint8_t invokeId, std::uint8_t errorClass, std::uint8_t code) {
    // Error PDU layout: type octet, the request's invoke id, the ReadProperty service choice, then
    // class and code as Enumerated values.
    std::string apdu = "\x50";
    apdu += Octet(invokeId);
    apdu += Octet(kReadProperty);
    return apdu + EnumeratedTag(errorClass) + EnumeratedTag(code);
}

// The NPDU of a reply: version 1, no network addresses, no reply expected.
std::string Reply(std::uint8_t to, const std::string& apdu) {
    // Source is this node's kAddress; the two NPDU octets come before the APDU.
    return MsTpFrame(kDataNotExpectingReply, to, MsTpMeterSimulator::kAddress,
                     std::string("\x01\x00", 2) + apdu);
}

// Where the APDU starts in a request's data, or 0 when the NPDU is not the
// plain local form this node answers.
std::size_t ApduStart(std::string_view data) {
    // A data part shorter than two octets, or with a version other than 1, yields 0, which callers
    // treat as "not answerable".
    if (data.size() < 2 || At(data, 0) != 1) return 0;
    // Network addresses or a network-layer message: not for a plain node.
    if (At(data, 1) & 0xA8) return 0;
    return 2;
}

// Refused requests get an Error PDU: the device has an operational problem.
std::unique_ptr<MsTpFramer> MakeFramer() {
    auto framer = std::make_unique<MsTpFramer>();
    framer->setRefusal([](const std::string& request) {
        // The data part sits between the fixed header and the two trailing octets of the frame.
        const std::string_view data(request.data() + MsTpFramer::kHeaderLength,
                                    request.size() - MsTpFramer::kHeaderLength - 2);
        const std::size_t apdu = ApduStart(data);
        // The invoke id is the third APDU octet; when the APDU can't be found or is too short, the
        // error carries 0.
        const std::uint8_t invokeId = apdu && data.size() > apdu + 2 ? At(data, apdu + 2) : 0;
        // Octet 4 of the request is the address handleFrame also replies to.
        return Reply(At(request, 4), ErrorPdu(invokeId, kClassDevice, kCodeOperationalProblem));
    });
    return framer;
}

}  // namespace

std::string MsTpObjectKey(std::uint32_t type, std::uint32_t instance) {
    // Any device object maps to "device" whatever its instance; type 0 instance 3 gives "ai3", and
    // an unknown type gives "obj" plus the instance.
    if (type == kDevice) return "device";
    return (type == kAnalogInput   ? "ai"
            : type == kAnalogValue ? "av"
                                   : "obj") +
           std::to_string(instance);
}

MsTpMeterSimulator::MsTpMeterSimulator() : Instrument(MakeFramer()) {
    objects = {
        {kDevice, kDeviceInstance, "DuneBN Energy Meter", 0, 95},
        {kAnalogInput, 1, "Flow Rate", 0, 89},
        {kAnalogInput, 2, "Energy Rate", 0, 157},
        {kAnalogInput, 3, "Supply Temperature", 0, 64},
        {kAnalogInput, 4, "Return Temperature", 0, 64},
        {kAnalogInput, 5, "Delta Temperature", 0, 64},
        {kAnalogValue, 1, "Flow Total", 1250.0f, 83},
        {kAnalogValue, 2, "Energy Total", 48210.0f, 147},
        {kAnalogValue, 3, "K Factor", 0.5735f, 95},
        {kAnalogValue, 4, "Offset", 0.25f, 95},
        {kAnalogValue, 5, "Flow Rate Hourly", 2520.0f, 513},
        {kAnalogValue, 6, "Flow Rate Cubic Feet", 336.9f, 514},
        {kAnalogValue, 7, "Energy Rate Per Minute", 0.63f, 515},
        {kAnalogValue, 8, "Flow Total x100", 12.5f, 516},
        {kAnalogValue, 9, "Flow Total x1000", 1.25f, 517},
        {kAnalogValue, 10, "Flow Filter", 5.0f, 95},
        {kAnalogValue, 11, "Energy Filter", 1.0f, 95},
        {kAnalogValue, 12, "Units Per Pulse", 10.0f, 83},
        {kAnalogValue, 13, "Pulse Width", 50.0f, 159},
        {kAnalogValue, 14, "Fluid Density", 999.1f, 186},
        {kAnalogValue, 15, "Energy Total KWH", 14.13f, 19},
        {kAnalogValue, 16, "Energy Total MWH", 0.01413f, 146},
        {kAnalogValue, 17, "Power", 4.14f, 48},
    };
}

MsTpMeterSimulator::Object* MsTpMeterSimulator::Find(std::uint32_t type, std::uint32_t instance) {
    // Linear search, first match wins. The pointer stays valid only until objects is resized.
    for (auto& object : objects)
        if (object.type == type && object.instance == instance) return &object;
    return nullptr;
}

bool MsTpMeterSimulator::NameDropped(const Object& object) const {
    // An empty dropKey turns the fault off, so no object matches it.
    return !faults.dropKey.empty() && faults.dropKey == MsTpObjectKey(object.type, object.instance);
}

std::string MsTpMeterSimulator::Value(const Object& object, std::uint32_t property,
                                      Duration now) const {
    if (property == kObjectName)
        return CharacterStringTag(NameDropped(object) ? std::string() : object.name);
    if (property == kUnits) return EnumeratedTag(object.units);
    // Analog values and anything else that is not an analog input report the stored value; only
    // analog inputs are live.
    if (object.type != kAnalogInput) return RealTag(object.value);
    switch (object.instance) {
        case 1:
            return RealTag(static_cast<float>(meter.FlowGpm(now)));
        case 2:
            return RealTag(static_cast<float>(meter.EnergyKbtuPerHour(now)));
        case 3:
            return RealTag(static_cast<float>(meter.InletTemp()));
        case 4:
            return RealTag(static_cast<float>(meter.OutletTemp()));
        default:
            // Instance 5, and any other analog-input instance, reports inlet minus outlet
            // temperature.
            return RealTag(static_cast<float>(meter.InletTemp() - meter.OutletTemp()));
    }
}

std::string MsTpMeterSimulator::Answer(std::string_view apdu, std::uint8_t invokeId, Duration now) {
    // Object identifier (context tag 0, four octets), then the property
    // (context tag 1, one to four octets); an array index is not served.
    if (apdu.size() < 6 || At(apdu, 0) != 0x0C) return {};
    // Object identifier: the top 10 bits are the type and the low 22 bits the instance, so the
    // device is 8 << 22 | 3000001.
    const std::uint32_t id = std::uint32_t{At(apdu, 1)} << 24 | std::uint32_t{At(apdu, 2)} << 16 |
                             std::uint32_t{At(apdu, 3)} << 8 | At(apdu, 4);
    const std::uint8_t propertyTag = At(apdu, 5);
    const std::size_t propertyLength = propertyTag & 0x07u;
    // Present value 85 is 0x19 0x55, a 7-octet APDU. An array index or trailing octets break the
    // exact-size check and get silence, not an error.
    if ((propertyTag & 0xF8u) != 0x18 || propertyLength < 1 || propertyLength > 4 ||
        apdu.size() != 6 + propertyLength)
        return {};
    std::uint32_t property = 0;
    for (std::size_t i = 0; i < propertyLength; ++i) property = property << 8 | At(apdu, 6 + i);
    // Recorded before the lookup, so requests for unknown objects and properties show up in
    // Asked() too.
    asked_.push_back(id);

    const Object* object = Find(id >> 22, id & 0x3FFFFF);
    if (!object) return ErrorPdu(invokeId, kClassObject, kCodeUnknownObject);
    if (property != kObjectName && property != kUnits && property != kPresentValue)
        return ErrorPdu(invokeId, kClassProperty, kCodeUnknownProperty);
    // The device object serves only its name.
    if (object->type == kDevice && property != kObjectName)
        return ErrorPdu(invokeId, kClassProperty, kCodeUnknownProperty);
    std::string ack = "\x30";
    ack += Octet(invokeId);
    ack += Octet(kReadProperty);
    // The ack echoes the request's object identifier and property octets unchanged, then brackets
    // the value between the two tag octets.
    ack += apdu.substr(0, 6 + propertyLength);
    ack += '\x3E';
    ack += Value(*object, property, now);
    ack += '\x3F';
    return ack;
}

std::string MsTpMeterSimulator::handleFrame(const std::string& frame, Duration now) {
    // Only data frames expecting a reply, addressed to this node and carrying at least one data
    // octet, are considered; everything else gets no reply.
    if (At(frame, 2) != kDataExpectingReply || At(frame, 3) != kAddress ||
        frame.size() <= MsTpFramer::kHeaderLength + 2)
        return {};
    const std::string_view data(frame.data() + MsTpFramer::kHeaderLength,
                                frame.size() - MsTpFramer::kHeaderLength - 2);
    const std::size_t start = ApduStart(data);
    // A confirmed ReadProperty, unsegmented: type 0, then the max-segments
    // octet, the invoke id and the service choice.
    if (start == 0 || data.size() < start + 4 || (At(data, start) & 0xF8u) != 0x00 ||
        At(data, start + 3) != kReadProperty)
        return {};
    const std::string apdu = Answer(data.substr(start + 4), At(data, start + 2), now);
    // An empty APDU from Answer means the request was malformed, and the node stays silent.
    return apdu.empty() ? std::string() : Reply(At(frame, 4), apdu);
}

}  // namespace vantrel::sim
