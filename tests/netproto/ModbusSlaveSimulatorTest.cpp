// The simulated network port as a Modbus slave, byte for byte: the frames it
// answers with in each framing, its exceptions, what it ignores, and how its
// faults look on the wire. Golden frames computed by hand from the serial
// line rules, so the slave and the master cannot share a mistake.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/models/ModbusSlaveSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {
using namespace std::string_literals;
using vantrel::sim::ModbusSlaveFraming;
using vantrel::sim::ModbusSlaveSimulator;

// The reply to `request`, read until the line is quiet.
std::string Answer(ModbusSlaveFraming framing, const std::string& request,
                   void (*fault)(vantrel::sim::FaultKnobs&) = nullptr) {
    auto slave = std::make_shared<ModbusSlaveSimulator>(framing);
    if (fault) fault(slave->faults);
    vantrel::testing::SimulatedPort rig(Model::Dune, slave);
    rig.port.Write(request);
    std::string reply;
    rig.port.Read(reply, 255, 0);
    return reply;
}

TEST(ModbusSlaveSimulator, AnswersTheReadOfFortyFourRegistersInItsFraming) {
    const std::string rtu = Answer(ModbusSlaveFraming::Rtu, "\x01\x03\x00\x00\x00\x2C\x44\x17"s);
    ASSERT_EQ(rtu.size(), 93u);
    EXPECT_EQ(rtu.substr(0, 3), "\x01\x03\x58"s);
    // Temp1 = 72.5 = 0x42910000: register 0 holds the low word.
    EXPECT_EQ(rtu.substr(3, 4), "\x00\x00\x42\x91"s);

    const std::string ascii = Answer(ModbusSlaveFraming::Ascii, ":01030000002CD0\r\n");
    ASSERT_EQ(ascii.size(), 187u);
    EXPECT_EQ(ascii.substr(0, 15), ":01035800004291");
    EXPECT_EQ(ascii.substr(185), "\r\n");
}

TEST(ModbusSlaveSimulator, ExceptionsSilenceAndFaultsOnTheWire) {
    const std::string readAll = "\x01\x03\x00\x00\x00\x2C\x44\x17"s;
    struct Case {
        const char* what;
        ModbusSlaveFraming framing;
        std::string request;
        void (*fault)(vantrel::sim::FaultKnobs&);
        std::string reply;
    } cases[] = {
        {"past the last register", ModbusSlaveFraming::Rtu, "\x01\x03\x00\x28\x00\x0A\x45\xC5"s,
         nullptr, "\x01\x83\x02\xC0\xF1"s},
        {"another function", ModbusSlaveFraming::Rtu, "\x01\x04\x00\x00\x00\x01\x31\xCA"s, nullptr,
         "\x01\x84\x01\x82\xC0"s},
        {"refused (RTU)", ModbusSlaveFraming::Rtu, readAll, [](auto& f) { f.refuse = true; },
         "\x01\x83\x04\x40\xF3"s},
        {"refused (ASCII)", ModbusSlaveFraming::Ascii, ":01030000002CD0\r\n",
         [](auto& f) { f.refuse = true; }, ":01830478\r\n"},
        {"another slave", ModbusSlaveFraming::Rtu, "\x02\x03\x00\x00\x00\x2C\x44\x24"s, nullptr,
         ""},
        {"bad CRC in the request", ModbusSlaveFraming::Rtu, "\x01\x03\x00\x00\x00\x2C\x44\x18"s,
         nullptr, ""},
        {"ASCII to an RTU slave", ModbusSlaveFraming::Rtu, ":01030000002CD0\r\n", nullptr, ""},
        {"RTU to an ASCII slave", ModbusSlaveFraming::Ascii, readAll, nullptr, ""},
        {"bad LRC in the request", ModbusSlaveFraming::Ascii, ":01030000002CD1\r\n", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Answer(c.framing, c.request, c.fault), c.reply);
    }

    // Garbled: the same length with a wrong check value; truncated: one short.
    const std::string whole = Answer(ModbusSlaveFraming::Ascii, ":01030000002CD0\r\n");
    const std::string garbled =
        Answer(ModbusSlaveFraming::Ascii, ":01030000002CD0\r\n", [](auto& f) { f.garble = true; });
    ASSERT_EQ(garbled.size(), whole.size());
    EXPECT_NE(garbled.substr(183, 2), whole.substr(183, 2));
    EXPECT_EQ(garbled.substr(0, 183), whole.substr(0, 183));
    EXPECT_EQ(Answer(ModbusSlaveFraming::Rtu, readAll, [](auto& f) { f.truncate = true; }).size(),
              92u);
}

TEST(ModbusSlaveSimulator, ListensOnlyAtTheMetersLineSpeed) {
    auto slave = std::make_shared<ModbusSlaveSimulator>(ModbusSlaveFraming::Rtu);
    vantrel::testing::SimulatedPort rig(Model::Alder, slave);  // 1200 bit/s
    rig.port.Write("\x01\x03\x00\x00\x00\x2C\x44\x17"s);
    std::string reply;
    rig.port.Read(reply, 255, 0);
    EXPECT_EQ(reply, "");
}

}  // namespace
