// Time of one whole MS/TP readback (device name, then name, present value
// and units of 22 objects: 67 exchanges) against the simulated BACnet meter
// at 9600 bit/s on virtual time, every byte at its real transmission time:
// each reply read until 2.5 s of quiet, as a plain read does, beside the
// readback that ends each whole reply frame at its data CRC.
//
//   bench_mstp_readback
#include <chrono>
#include <cstdio>
#include <string>

#include "netproto/MsTpReadProperty.h"
#include "netproto/MstpReadback.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using namespace vantrel::netproto;

double Seconds(vantrel::Duration d) {
    return std::chrono::duration<double>(d).count();
}

// The same requests and pauses, every reply read the plain way.
double QuietTimeReadback(int& lines) {
    vantrel::testing::SimulatedPort rig(Model::Dune, "B", true);
    const auto start = rig.clock.now();
    auto exchange = [&rig](std::uint32_t object, std::uint8_t property) {
        rig.port.Write(BuildReadPropertyRequest(object, property));
        std::string reply;
        rig.port.Read(reply, kMsTpReplyBufferSize, 4);
        return ToReplyBuffer(reply);
    };
    lines = 0;
    if (ReplyObjectName(exchange(kMeterDeviceObject, kPropertyObjectName))) ++lines;
    rig.port.Wait(std::chrono::milliseconds(100));
    for (std::uint32_t type : {kObjectTypeAnalogInput, kObjectTypeAnalogValue}) {
        for (std::uint32_t i = 1; i <= (type == kObjectTypeAnalogInput ? 5u : 17u); ++i) {
            const std::uint32_t object = ObjectIdentifier(type, i);
            if (!ReplyObjectName(exchange(object, kPropertyObjectName))) break;
            exchange(object, kPropertyPresentValue);
            exchange(object, kPropertyUnits);
            ++lines;
            rig.port.Wait(std::chrono::milliseconds(100));
        }
    }
    return Seconds(rig.clock.now() - start);
}

double FramedReadback(MstpReadbackEnd& end, int& lines) {
    vantrel::testing::SimulatedPort rig(Model::Dune, "B", true);
    const auto start = rig.clock.now();
    lines = 0;
    end = RunMstpReadback(&rig.port, true, [&lines](const std::string&) { ++lines; });
    return Seconds(rig.clock.now() - start);
}

}  // namespace

int main() {
    int quietLines = 0;
    int framedLines = 0;
    MstpReadbackEnd end{};
    const double quiet = QuietTimeReadback(quietLines);
    const double framed = FramedReadback(end, framedLines);
    std::printf("MS/TP readback, 67 exchanges at 9600 bit/s (virtual time)\n");
    std::printf("  quiet-time replies: %8.3f s (%d lines)\n", quiet, quietLines);
    std::printf("  framed replies:     %8.3f s (%d lines)\n", framed, framedLines);
    std::printf("  ratio:              %8.1f x\n", framed > 0 ? quiet / framed : 0.0);
    return end == MstpReadbackEnd::Completed && quietLines == framedLines ? 0 : 1;
}
