#include "sim/Instrument.h"

namespace vantrel::sim {

std::string DropKeyLine(std::string reply, std::string_view key) {
    if (key.empty()) return reply;
    const std::string needle = "\r\n" + std::string(key);
    const std::size_t at = reply.find(needle);
    if (at == std::string::npos) return reply;
    const std::size_t end = reply.find("\r\n", at + 2);
    reply.erase(at, end == std::string::npos ? std::string::npos : end - at);
    return reply;
}

void LineInstrument::receive(std::string_view bytes, Duration now, ReplySink& out) {
    for (char c : bytes) {
        if (c == '\n') continue;
        if (c != '\r') {
            pending_.push_back(c);
            // A runaway line without CR is noise, not a command.
            if (pending_.size() > 256) pending_.clear();
            continue;
        }
        std::string command;
        command.swap(pending_);
        if (faults.expectedBaud != 0 && lineBaud_ != 0 && lineBaud_ != faults.expectedBaud)
            continue;
        std::string reply = handleCommand(command, now);
        if (faults.silent || reply.empty()) continue;
        if (faults.refuse) reply = "\r\ninvalid\r\n";
        reply = DropKeyLine(std::move(reply), faults.dropKey);
        if (faults.garble) {
            for (char& r : reply) {
                garbleState_ ^= garbleState_ << 13;
                garbleState_ ^= garbleState_ >> 17;
                garbleState_ ^= garbleState_ << 5;
                if (garbleState_ % 7 == 0) r = static_cast<char>(garbleState_ >> 8);
            }
        }
        out.send(reply, faults.responseDelay);
    }
}

}  // namespace vantrel::sim
