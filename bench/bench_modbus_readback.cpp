// Time of the Modbus readback's reads of 44 registers.
//
//   bench_modbus_readback
//     One pass and the three passes against the simulated network port at
//     9600 bit/s on virtual time, every byte at its real transmission time:
//     each reply read until the line is quiet (1.0 s RTU, 2.5 s ASCII), as a
//     plain read does, beside the client's read that ends a whole reply at
//     once (then keeps the 3.5-character gap).
//
//   bench_modbus_readback --device PATH [--framing rtu|ascii] [--passes N]
//     N single passes (default 20) against a real slave on PATH at 9600
//     bit/s, in real time; prints the mean time of one pass. With
//     bench/modbus_vs_mbpoll.sh beside mbpoll against the same slave.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "netproto/CModbusClient.h"
#include "netproto/ModbusFraming.h"
#include "netproto/ModbusReadback.h"
#include "platform/PortMap.h"
#include "sim/models/ModbusSlaveSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using vantrel::netproto::ModbusFraming;
using vantrel::sim::ModbusSlaveFraming;

double Seconds(vantrel::Duration d) {
    return std::chrono::duration<double>(d).count();
}

std::shared_ptr<vantrel::sim::ModbusSlaveSimulator> Slave(ModbusFraming framing) {
    return std::make_shared<vantrel::sim::ModbusSlaveSimulator>(
        framing == ModbusFraming::Rtu ? ModbusSlaveFraming::Rtu : ModbusSlaveFraming::Ascii);
}

// `passes` requests, each reply read until the line is quiet.
double QuietTimePasses(ModbusFraming framing, int passes) {
    vantrel::testing::SimulatedPort rig(Model::Dune, Slave(framing), true);
    const std::string request = vantrel::netproto::EncodeModbusFrame(
        framing, vantrel::netproto::ReadHoldingRegistersRequest(1, 0, 44));
    const auto start = rig.clock.now();
    std::string reply;
    for (int i = 0; i < passes; ++i) {
        rig.port.Write(request);
        rig.port.Read(reply, 255, vantrel::netproto::ModbusQuietCount(framing));
    }
    return Seconds(rig.clock.now() - start);
}

double ClientPasses(ModbusFraming framing, int passes, bool& allValid) {
    vantrel::testing::SimulatedPort rig(Model::Dune, Slave(framing), true);
    CModbusClient client;
    client.SetPort(&rig.port);
    client.SetFraming(static_cast<int>(framing));
    const auto start = rig.clock.now();
    for (int i = 0; i < passes; ++i) allValid &= client.ReadHoldingRegisters(0, 44) == 44;
    return Seconds(rig.clock.now() - start);
}

int VirtualTime() {
    bool allValid = true;
    std::printf("Modbus reads of 44 registers at 9600 bit/s (virtual time)\n");
    std::printf("  %-6s %-7s %12s %12s %8s\n", "", "passes", "quiet-time", "framed", "ratio");
    for (const auto framing : {ModbusFraming::Rtu, ModbusFraming::Ascii}) {
        for (const int passes : {1, vantrel::netproto::kReadbackPasses}) {
            const double quiet = QuietTimePasses(framing, passes);
            const double framed = ClientPasses(framing, passes, allValid);
            std::printf("  %-6s %-7d %10.3f s %10.3f s %7.1f x\n",
                        framing == ModbusFraming::Rtu ? "RTU" : "ASCII", passes, quiet, framed,
                        framed > 0 ? quiet / framed : 0.0);
        }
    }
    return allValid ? 0 : 1;
}

int RealDevice(const std::string& device, ModbusFraming framing, int passes) {
    vantrel::PortMap::AddSessionPath(device);
    const auto number = vantrel::PortMap().NumberFor(device);
    if (!number) return 2;
    CSerialPort port;
    port.SetPortNumber(*number);
    port.SetBaudRate(9600);
    if (port.Open() != 0) {
        std::fprintf(stderr, "cannot open %s\n", device.c_str());
        return 1;
    }
    CModbusClient client;
    client.SetPort(&port);
    client.SetFraming(static_cast<int>(framing));
    int valid = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) valid += client.ReadHoldingRegisters(0, 44) == 44;
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d passes, %d valid, %.2f ms a pass\n",
                framing == ModbusFraming::Rtu ? "rtu" : "ascii", passes, valid,
                1000.0 * took / passes);
    return valid == passes ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string device;
    ModbusFraming framing = ModbusFraming::Rtu;
    int passes = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--device")) device = argv[i + 1];
        if (!std::strcmp(argv[i], "--framing") && !std::strcmp(argv[i + 1], "ascii"))
            framing = ModbusFraming::Ascii;
        if (!std::strcmp(argv[i], "--passes")) passes = std::max(1, std::atoi(argv[i + 1]));
    }
    return device.empty() ? VirtualTime() : RealDevice(device, framing, passes);
}
