#pragma once
// A port on virtual time whose far end answers any command with the bytes
// under test, so a driver's whole read path sees an arbitrary reply.
#include <memory>
#include <string>

#include "devices/DriverContext.h"
#include "platform/SimulatedLine.h"
#include "serial/CSerialPort.h"
#include "sim/Instrument.h"

namespace fuzzrig {

class ReplyWithInput final : public vantrel::sim::Instrument {
public:
    explicit ReplyWithInput(std::string reply) : reply_(std::move(reply)) {}
    void receive(std::string_view bytes, vantrel::Duration, vantrel::sim::ReplySink& out) override {
        if (bytes.find('\r') != std::string_view::npos && !reply_.empty()) out.send(reply_);
    }

private:
    std::string reply_;
};

struct ReplyRig {
    vantrel::VirtualClock clock;
    CSerialPort port;
    explicit ReplyRig(std::string reply) {
        port.SetClock(&clock);
        port.SetLineOpener(std::make_shared<vantrel::SimulatedLineOpener>(
            clock, std::make_shared<ReplyWithInput>(std::move(reply))));
        port.SetPortNumber(1);
        port.SetBaudRate(1200);
        port.Open();
    }
    DriverContext Context() {
        DriverContext context;
        context.port = &port;
        return context;
    }
};

}  // namespace fuzzrig
