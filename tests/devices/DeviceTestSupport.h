#pragma once
// A port on virtual time joined to a simulated instrument, with every byte
// sent recorded through the port's tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/Instrument.h"
#include "sim/testing/ReplyTable.h"
#include "sim/testing/SimulatedPort.h"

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

// The shared rig at the line speed of `model` (the Alder and Birch share theirs).
struct PortOnVirtualTime : vantrel::testing::SimulatedPort {
    explicit PortOnVirtualTime(std::shared_ptr<vantrel::sim::Instrument> farEnd,
                               bool emulateTiming = false, Model model = Model::Alder)
        : SimulatedPort(model, std::move(farEnd), emulateTiming) {
        EXPECT_EQ(openResult, 0);
    }
};

// A driver on virtual time whose instrument answers from a reply table.
template <class Driver, Model kModel>
struct ScriptedRig {
    std::shared_ptr<vantrel::testing::ReplyTable> instrument =
        std::make_shared<vantrel::testing::ReplyTable>();
    PortOnVirtualTime port{instrument, false, kModel};
    Driver Device() { return Driver(port.Context()); }
};

}  // namespace devtest
