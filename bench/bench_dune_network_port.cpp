// Time of what the Modbus set-up dialog does when it opens and after an
// assignment (the address, bit rate and framing reads) against the simulated
// Modbus meter at 9600 bit/s on virtual time, every byte at its real
// transmission time: each reply read until 0.5 s of quiet, as a plain read
// does, beside the driver's reads that end a reply at its closing CR LF.
//
//   bench_dune_network_port
#include <chrono>
#include <cstdio>
#include <string>

#include "devices/CDuneDevice.h"
#include "rules/NetworkPortView.h"
#include "sim/models/DuneSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;

double Seconds(vantrel::Duration d) {
    return std::chrono::duration<double>(d).count();
}

std::shared_ptr<DuneSimulator> ModbusMeter() {
    return std::make_shared<DuneSimulator>(DuneVariant::Modbus);
}

double QuietTimeReads() {
    vantrel::testing::SimulatedPort rig(Model::Dune, ModbusMeter(), true);
    const auto start = rig.clock.now();
    std::string reply;
    for (const char* command : {"A\r", "B\r", "Q\r"}) {
        rig.port.Write(command);
        rig.port.Read(reply, 10, 0);
    }
    return Seconds(rig.clock.now() - start);
}

double DriverReads(NetworkPortView& view) {
    vantrel::testing::SimulatedPort rig(Model::Dune, ModbusMeter(), true);
    const auto start = rig.clock.now();
    CDuneDevice device(rig.Context());
    view = ReadNetworkPortView(device, true);
    return Seconds(rig.clock.now() - start);
}

}  // namespace

int main() {
    NetworkPortView view;
    const double quiet = QuietTimeReads();
    const double framed = DriverReads(view);
    std::printf("Modbus port settings, 3 reads at 9600 bit/s (virtual time)\n");
    std::printf("  quiet-time replies: %7.3f s\n", quiet);
    std::printf("  line-end replies:   %7.3f s (%s, %s, %s)\n", framed, view.address.c_str(),
                view.bitRate.c_str(), view.format.c_str());
    std::printf("  ratio:              %7.1f x\n", framed > 0 ? quiet / framed : 0.0);
    return view.address == "Err" ? 1 : 0;
}
