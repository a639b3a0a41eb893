#pragma once
// A port on virtual time joined to a simulated instrument, with every byte
// sent recorded through the port's tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// `reply` (which ends with CR LF) without the line that starts with `key`
// ("\r\nk="), three ways a driver must find the key missing: the line left
// out; its value ended at once by a line end; and the line moved last in a
// reply that ends on silence, with no line end after its value. Named by
// way; none when the reply has no such line.
inline std::vector<std::pair<std::string, std::string>> LostKeyReplies(const std::string& reply,
                                                                       const std::string& key) {
    const std::size_t start = reply.find(key);
    if (start == std::string::npos) return {};
    const std::size_t end = reply.find("\r\n", start + key.size());
    if (end == std::string::npos) return {};
    const std::string line = reply.substr(start + 2, end - start - 2);  // "k=7F000000"
    const std::string without = reply.substr(0, start) + reply.substr(end);
    return {{"left out", without},
            {"empty", without + key.substr(2) + "\r\n"},
            {"cut by silence", without + line}};
}

// A driver on virtual time whose instrument answers from a reply table.
template <class Driver, Model kModel>
struct ScriptedRig {
    std::shared_ptr<vantrel::testing::ReplyTable> instrument =
        std::make_shared<vantrel::testing::ReplyTable>();
    PortOnVirtualTime port{instrument, false, kModel};
    Driver Device() { return Driver(port.Context()); }
};

}  // namespace devtest
