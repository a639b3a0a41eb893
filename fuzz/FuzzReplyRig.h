#pragma once
// Ports on virtual time whose far end answers every request with the bytes
// under test, so a driver's whole read path sees an arbitrary reply: line
// requests (ended by CR) for the command protocols, framed requests for the
// binary ones.
#include <functional>
#include <memory>
#include <string>

#include "devices/DriverContext.h"
#include "devices/ModelTable.h"
#include "sim/Instrument.h"
#include "sim/testing/SimulatedPort.h"

namespace fuzzrig {

// Answers every whole request its framer finds with one fixed reply.
class FixedReply final : public vantrel::sim::Instrument {
public:
    FixedReply(std::unique_ptr<vantrel::sim::Framer> framer, std::string reply)
        : Instrument(std::move(framer)), reply_(std::move(reply)) {}

protected:
    std::string handleFrame(const std::string&, vantrel::Duration) override { return reply_; }

private:
    std::string reply_;
};

// With no window to keep alive, the port waits a whole read request at a
// time instead of in short slices: the same bytes at the same virtual times,
// a hundred times fewer turns of the loop per quiet read.
inline void WaitInWholeRequests(CSerialPort& port) {
    port.SetPumpSlice(CSerialPort::kRequestTimeout);
}

// The reply to every command line is the fuzzer's input, as it is.
struct ReplyRig : vantrel::testing::SimulatedPort {
    ReplyRig(Model model, std::string reply)
        : SimulatedPort(model,
                        std::make_shared<FixedReply>(std::make_unique<vantrel::sim::LineFramer>(),
                                                     std::move(reply))) {
        WaitInWholeRequests(port);
    }
};

// The reply to every request frame is the fuzzer's input, wrapped into one
// frame by `wrap` (so that it passes the reader's CRC and length checks and
// reaches the parser behind them), or as it is when `wrap` is empty.
struct FramedReplyRig : vantrel::testing::SimulatedPort {
    using Wrap = std::function<std::string(std::string_view payload)>;
    FramedReplyRig(Model model, std::unique_ptr<vantrel::sim::Framer> requestFramer,
                   std::string_view input, const Wrap& wrap = {})
        : SimulatedPort(model,
                        std::make_shared<FixedReply>(std::move(requestFramer),
                                                     wrap ? wrap(input) : std::string(input))) {
        WaitInWholeRequests(port);
    }
};

}  // namespace fuzzrig
