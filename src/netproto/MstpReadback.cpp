/*
 * Reads an energy meter over MS/TP, one ReadProperty request at a time. RunMstpReadback first asks
 * the device object for its name. It then asks each of 22 analog objects for name, present value
 * and units, and hands every finished line to the caller's addLine. ExchangeReadProperty sorts
 * each reply into a good frame, a damaged frame or silence. A damaged frame, named first by
 * MstpInvalidReplyLine, halts the run, and so does a missing name.
 */
#include "netproto/MstpReadback.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "netproto/FramedReply.h"
#include "platform/ShownText.h"
#include "serial/CSerialPort.h"

namespace vantrel::netproto {
namespace {

// The read ends after (4 + 1) x 500 ms of quiet.
constexpr int kQuietCount = 4;
// A node may answer again 40 bit times after the end of a frame.
constexpr int kTurnaroundBitTimes = 40;
constexpr auto kBetweenObjects = std::chrono::milliseconds(100);
constexpr int kAnalogInputs = 5;
constexpr int kAnalogValues = 17;

// Analog inputs 1 to 5 come first, then analog values 1 to 17, so the lines appear in that order,
// 22 objects in all.
std::vector<std::uint32_t> ObjectsAfterTheDevice() {
    std::vector<std::uint32_t> objects;
    for (int i = 1; i <= kAnalogInputs; ++i)
        objects.push_back(ObjectIdentifier(kObjectTypeAnalogInput, static_cast<std::uint32_t>(i)));
    for (int i = 1; i <= kAnalogValues; ++i)
        objects.push_back(ObjectIdentifier(kObjectTypeAnalogValue, static_cast<std::uint32_t>(i)));
    return objects;
}

}  // namespace

MsTpExchange ExchangeReadProperty(CSerialPort& port, std::uint32_t objectIdentifier,
                                  std::uint8_t property) {
    port.Write(BuildReadPropertyRequest(objectIdentifier, property));
    const std::string received =
        ReadFramedReply(port, kMsTpReplyBufferSize, kQuietCount, &MsTpReplyOctetsMissing,
                        TurnaroundAt(port.BaudRate(), kTurnaroundBitTimes));
    MsTpExchange exchange;
    // Silence gives an empty string, which is not a good reply and leaves badFrame false. Only
    // octets that arrived but failed the check count as a damaged frame.
    if (IsGoodMsTpReply(received))
        exchange.reply = ToReplyBuffer(received);
    else
        exchange.badFrame = !received.empty();
    return exchange;
}

std::string MstpObjectLine(std::string_view name, double value, std::uint32_t units) {
    const std::string text = vantrel::ShownText(name);
    // The first call only measures, since with a null buffer snprintf returns the length it would
    // write. For example, name "Flow" and 21.5 give "Flow = 21.500000 ", which is 17 characters.
    // The buffer gets one more for the terminator, and pop_back drops it again.
    const int size = std::snprintf(nullptr, 0, "%s = %f ", text.c_str(), value);
    std::string line(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
    std::snprintf(line.data(), line.size(), "%s = %f ", text.c_str(), value);
    line.pop_back();
    line += UnitsText(units);
    return line;
}

std::string MstpInvalidReplyLine(std::uint32_t objectIdentifier, std::uint8_t property) {
    // The top ten bits hold the object type and the low 22 bits the instance, so the device object
    // prints as "device 3000001".
    const std::uint32_t type = objectIdentifier >> 22;
    std::string object = "object type " + std::to_string(type);
    if (type == kObjectTypeDevice) object = "device";
    if (type == kObjectTypeAnalogInput) object = "analog-input";
    if (type == kObjectTypeAnalogValue) object = "analog-value";
    std::string what = "property " + std::to_string(property);
    if (property == kPropertyObjectName) what = "object-name";
    if (property == kPropertyPresentValue) what = "present-value";
    if (property == kPropertyUnits) what = "units";
    return "Invalid reply from " + object + " " + std::to_string(objectIdentifier & 0x3FFFFF) +
           " (" + what + ")";
}

MstpReadbackEnd RunMstpReadback(CSerialPort* port, bool online,
                                const std::function<void(const std::string&)>& addLine) {
    if (!port || !online) {
        addLine(std::string(kMstpPortClosed));
        return MstpReadbackEnd::PortClosed;
    }
    // The guard lives until the function returns, on every path, so the whole readback runs under
    // one exchange guard.
    const CSerialPort::ExchangeGuard guard(*port);
    // The reply of one property, or none when the readback must halt: a
    // damaged frame is named before the halt, so the user sees which
    // object failed.
    auto read = [&](std::uint32_t object, std::uint8_t property) -> std::optional<MsTpReplyBuffer> {
        const MsTpExchange exchange = ExchangeReadProperty(*port, object, property);
        if (!exchange.badFrame) return exchange.reply;
        addLine(MstpInvalidReplyLine(object, property));
        addLine(std::string(kMstpHalted));
        return std::nullopt;
    };
    auto nameOf = [&](std::uint32_t object) -> std::optional<std::string> {
        const auto reply = read(object, kPropertyObjectName);
        if (!reply) return std::nullopt;
        auto name = ReplyObjectName(*reply);
        // A good frame without a name still halts. The bad-frame path in read has already added
        // its own halt line, so each halt adds exactly one.
        if (!name) addLine(std::string(kMstpHalted));
        return name;
    };

    const auto name = nameOf(kMeterDeviceObject);
    if (!name) return MstpReadbackEnd::Halted;
    addLine(vantrel::ShownText(*name));
    port->Wait(kBetweenObjects);
    for (const std::uint32_t object : ObjectsAfterTheDevice()) {
        const auto objectName = nameOf(object);
        if (!objectName) return MstpReadbackEnd::Halted;
        const auto value = read(object, kPropertyPresentValue);
        if (!value) return MstpReadbackEnd::Halted;
        const auto units = read(object, kPropertyUnits);
        if (!units) return MstpReadbackEnd::Halted;
        addLine(MstpObjectLine(*objectName, ReplyPresentValue(*value), ReplyUnits(*units)));
        port->Wait(kBetweenObjects);
    }
    return MstpReadbackEnd::Completed;
}

}  // namespace vantrel::netproto
