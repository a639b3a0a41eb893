#include "netproto/MstpReadback.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "netproto/FramedReply.h"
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

std::vector<std::uint32_t> ObjectsAfterTheDevice() {
    std::vector<std::uint32_t> objects;
    for (int i = 1; i <= kAnalogInputs; ++i)
        objects.push_back(ObjectIdentifier(kObjectTypeAnalogInput, static_cast<std::uint32_t>(i)));
    for (int i = 1; i <= kAnalogValues; ++i)
        objects.push_back(ObjectIdentifier(kObjectTypeAnalogValue, static_cast<std::uint32_t>(i)));
    return objects;
}

}  // namespace

MsTpReplyBuffer ExchangeReadProperty(CSerialPort& port, std::uint32_t objectIdentifier,
                                     std::uint8_t property) {
    port.Write(BuildReadPropertyRequest(objectIdentifier, property));
    return ToReplyBuffer(ReadFramedReply(port, kMsTpReplyBufferSize, kQuietCount,
                                         &MsTpReplyOctetsMissing,
                                         TurnaroundAt(port.BaudRate(), kTurnaroundBitTimes)));
}

std::string MstpObjectLine(std::string_view name, double value, std::uint32_t units) {
    const std::string text(name);
    const int size = std::snprintf(nullptr, 0, "%s = %f ", text.c_str(), value);
    std::string line(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
    std::snprintf(line.data(), line.size(), "%s = %f ", text.c_str(), value);
    line.pop_back();
    line += UnitsText(units);
    return line;
}

MstpReadbackEnd RunMstpReadback(CSerialPort* port, bool online,
                                const std::function<void(const std::string&)>& addLine) {
    if (!port || !online) {
        addLine(std::string(kMstpPortClosed));
        return MstpReadbackEnd::PortClosed;
    }
    const CSerialPort::ExchangeGuard guard(*port);
    const auto name =
        ReplyObjectName(ExchangeReadProperty(*port, kMeterDeviceObject, kPropertyObjectName));
    if (!name) {
        addLine(std::string(kMstpHalted));
        return MstpReadbackEnd::Halted;
    }
    addLine(*name);
    port->Wait(kBetweenObjects);
    for (const std::uint32_t object : ObjectsAfterTheDevice()) {
        const auto objectName =
            ReplyObjectName(ExchangeReadProperty(*port, object, kPropertyObjectName));
        if (!objectName) {
            addLine(std::string(kMstpHalted));
            return MstpReadbackEnd::Halted;
        }
        const double value =
            ReplyPresentValue(ExchangeReadProperty(*port, object, kPropertyPresentValue));
        const std::uint32_t units = ReplyUnits(ExchangeReadProperty(*port, object, kPropertyUnits));
        addLine(MstpObjectLine(*objectName, value, units));
        port->Wait(kBetweenObjects);
    }
    return MstpReadbackEnd::Completed;
}

}  // namespace vantrel::netproto
