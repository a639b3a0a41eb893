#pragma once
// An instrument that answers configured replies to configured commands: the
// stand-in for a model whose simulator is not at hand, and the far end of
// the port's own tests.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sim/Instrument.h"

namespace vantrel::sim {

class ScriptedInstrument final : public LineInstrument {
public:
    // `command` may carry its terminating CR (or CR LF); it is matched
    // without it. A later reply for the same command replaces the earlier.
    void expect(std::string command, std::string reply);
    std::size_t size() const { return replies_.size(); }

protected:
    std::string handleCommand(const std::string& command, Duration now) override;

private:
    std::map<std::string, std::string> replies_;
};

// C-style escapes: \r \n \t \\ \xHH. Nullopt for a malformed escape.
std::optional<std::string> Unescape(std::string_view text);

// Loads lines "CMD<TAB>REPLY" (both escaped). Empty lines and lines starting
// with '#' are skipped. On failure returns false with `error` naming the line.
bool LoadScript(std::string_view text, ScriptedInstrument& into, std::string& error);

}  // namespace vantrel::sim
