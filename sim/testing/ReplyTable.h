#pragma once
// The far end of driver tests: answers each command (matched without its CR)
// with the reply the test put in the table, and stays silent for the rest.
#include <map>
#include <string>

#include "sim/Instrument.h"

namespace vantrel::testing {

class ReplyTable : public sim::LineInstrument {
public:
    std::map<std::string, std::string> replies;

protected:
    std::string handleCommand(const std::string& command, Duration) override {
        const auto it = replies.find(command);
        return it == replies.end() ? std::string() : it->second;
    }
};

}  // namespace vantrel::testing
