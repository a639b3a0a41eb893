#include "sim/models/N2BusSimulator.h"

namespace vantrel::sim {

DuneN2Simulator& N2BusSimulator::AddMeter(std::uint8_t address, int number) {
    auto meter = std::make_shared<DuneN2Simulator>();
    meter->address = address;
    meter->identifyNumber = number;
    meters_.push_back(meter);
    return *meter;
}

std::string N2BusSimulator::handleCommand(const std::string& command, Duration now) {
    // Two meters at one address would talk over each other; the first
    // added wins, as the stronger driver on a real line would.
    for (const auto& meter : meters_)
        if (std::string reply = meter->Respond(command, now); !reply.empty()) return reply;
    return {};
}

}  // namespace vantrel::sim
