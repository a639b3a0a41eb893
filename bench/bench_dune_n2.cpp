// Time of one DuneN2 full read (identify and twenty objects) against the
// simulated DuneN2 at 9600 bit/s on virtual time, every byte at its real
// transmission time: each exchange read until 0.5 s of quiet, as a plain
// read does, beside the driver's read that ends each whole reply at its CR.
//
//   bench_dune_n2
#include <chrono>
#include <cstdio>
#include <string>

#include "devices/CDuneDevice.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

// The twenty read commands of a full read, in order.
const char* const kReads[] = {"150001", "150101", "150201", "150301", "150401", "150501", "150601",
                              "150701", "150801", "150901", "160001", "EF011",  "EF021",  "EF031",
                              "EF041",  "EF051",  "EF061",  "EF071",  "EF081",  "EF091"};

double Seconds(vantrel::Duration d) {
    return std::chrono::duration<double>(d).count();
}

// Identify and the twenty reads, each reply read until the line is quiet.
double QuietTimeRead() {
    vantrel::testing::SimulatedPort rig(Model::Dune,
                                        std::make_shared<vantrel::sim::DuneN2Simulator>(), true);
    const auto start = rig.clock.now();
    std::string reply;
    rig.port.Write(AppendN2Checksum(">F8F"));
    rig.port.Read(reply, 256, 0);
    for (const char* command : kReads) {
        rig.port.Write(AppendN2Checksum(std::string(">F8") + command));
        rig.port.Read(reply, 256, 0);
    }
    return Seconds(rig.clock.now() - start);
}

double DriverRead(int& result) {
    vantrel::testing::SimulatedPort rig(Model::Dune,
                                        std::make_shared<vantrel::sim::DuneN2Simulator>(), true);
    const auto start = rig.clock.now();
    DuneRecord record;
    record.N2Address = 248;
    result = CDuneDevice(rig.Context()).N2ReadAll(record);
    return Seconds(rig.clock.now() - start);
}

}  // namespace

int main() {
    int result = -1;
    const double quiet = QuietTimeRead();
    const double framed = DriverRead(result);
    std::printf("DuneN2 full read, 21 exchanges at 9600 bit/s (virtual time)\n");
    std::printf("  quiet-time replies: %7.3f s\n", quiet);
    std::printf("  framed replies:     %7.3f s (result %d)\n", framed, result);
    std::printf("  ratio:              %7.1f x\n", framed > 0 ? quiet / framed : 0.0);
    return result == 0 ? 0 : 1;
}
