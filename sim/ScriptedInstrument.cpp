/*
 * Answers canned replies to commands for a LineInstrument, and builds the command-to-reply table
 * from a script text. expect strips trailing CR and LF from each command before storing it, and
 * handleCommand looks a command up by exact match. LoadScript reads the script line by line,
 * unescapes both halves of each line with Unescape and passes each pair to expect. It stops at the
 * first bad line.
 */
#include "sim/ScriptedInstrument.h"

namespace vantrel::sim {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strips every trailing CR and LF, not just one pair, so "RD\r\n" and "RD\r\r" both become "RD".
std::string WithoutLineEnd(std::string command) {
    while (!command.empty() && (command.back() == '\r' || command.back() == '\n'))
        command.pop_back();
    return command;
}

}  // namespace

void ScriptedInstrument::expect(std::string command, std::string reply) {
    replies_[WithoutLineEnd(std::move(command))] = std::move(reply);
}

// An unknown command gets an empty string back rather than an error.
std::string ScriptedInstrument::handleCommand(const std::string& command, Duration) {
    const auto it = replies_.find(command);
    return it == replies_.end() ? std::string() : it->second;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash as the last character has nothing to escape and is malformed.
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // Exactly two hex digits must follow, so "\x41" gives 4*16+1 = 65, while "\x4" at
                // the end or "\x4g" is rejected.
                const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
                const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                // Skips both digits; the loop's ++i then moves past the second one.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

bool LoadScript(std::string_view text, ScriptedInstrument& into, std::string& error) {
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read, and a trailing newline ends the loop
        // instead of adding an empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        // With no tab, substr(0, npos) is the whole line, and reply stays nullopt so the line is
        // reported.
        const auto command = Unescape(line.substr(0, tab));
        const auto reply =
            tab == std::string_view::npos ? std::nullopt : Unescape(line.substr(tab + 1));
        // Pairs loaded before the failing line stay in `into`. A line such as "\tX" is rejected
        // because its command is empty.
        if (!command || !reply || command->empty()) {
            error = "line " + std::to_string(lineNumber) +
                    (tab == std::string_view::npos ? ": expected COMMAND<TAB>REPLY"
                                                   : ": bad escape or empty command");
            return false;
        }
        into.expect(*command, *reply);
    }
    return true;
}

}  // namespace vantrel::sim
