#pragma once
// A port on virtual time joined to a simulated instrument, with every byte
// sent recorded through the port's tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/DriverContext.h"
#include "platform/SimulatedLine.h"
#include "serial/CSerialPort.h"
#include "sim/Instrument.h"

namespace devtest {

using namespace std::chrono_literals;
using vantrel::Duration;

// Answers "v" with a fixed text (the test's reply) and nothing else.
class ScriptedInstrument : public vantrel::sim::LineInstrument {
public:
    std::string reply;

protected:
    std::string handleCommand(const std::string& command, Duration) override {
        return command == "v" ? reply : std::string();
    }
};

struct PortOnVirtualTime {
    vantrel::VirtualClock clock;
    std::shared_ptr<vantrel::SimulatedLineOpener> opener;
    CSerialPort port;
    std::string sent;  // every byte written, in order

    explicit PortOnVirtualTime(std::shared_ptr<vantrel::sim::Instrument> instrument,
                               bool emulateTiming = false)
        : opener(std::make_shared<vantrel::SimulatedLineOpener>(clock, std::move(instrument),
                                                                emulateTiming)) {
        port.SetClock(&clock);
        port.SetLineOpener(opener);
        port.SetPortNumber(1);
        port.SetBaudRate(1200);
        EXPECT_EQ(port.Open(), 0);
        port.SetTap([this](TapDirection direction, std::string_view bytes, Duration) {
            if (direction == TapDirection::Sent) sent += bytes;
        });
    }
    DriverContext Context() {
        DriverContext context;
        context.port = &port;
        return context;
    }
};

}  // namespace devtest
