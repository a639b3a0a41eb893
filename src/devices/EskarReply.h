#pragma once
// What the three Eskar drivers share: a read answered with prompts, judged
// by its length, and the forward scan of fixed-width values that follows
// an identification text.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class CSerialPort;

// At most this many replies are judged before a read gives up as short.
inline constexpr int kEskarJudgedReplies = 3;

// The reply to a read command: until the fifth prompt or 1.0 s of silence.
std::string ReadToFifthPrompt(CSerialPort& port);

// Repeats `attempt` while its reply is shorter than `minLength`, judging at
// most kEskarJudgedReplies replies; the first long enough reply, or none.
template <class Attempt>
std::optional<std::string> JudgedReply(std::size_t minLength, Attempt&& attempt) {
    for (int i = 0; i < kEskarJudgedReplies; ++i) {
        std::string reply = attempt();
        if (reply.size() >= minLength) return reply;
    }
    return std::nullopt;
}

// Values taken one after another: each key is searched from one character
// past the end of the previous value, so keys must come in order and a key
// text inside an earlier value is never taken for the key.
class ForwardScan {
public:
    explicit ForwardScan(std::string_view reply) : reply_(reply) {}

    // Finds the first of `identities` (the line-end orders an instrument
    // may use) and takes the `width` characters after it; the scan then
    // starts one character past them. False when none is there.
    bool Identity(std::initializer_list<std::string_view> identities, std::size_t width,
                  std::string& value);
    // The `width` characters after `key`, searched from the scan position;
    // none when the key is missing (the position then stays). A value cut
    // short by the end of the reply is taken as it is.
    std::optional<std::string_view> Value(std::string_view key, std::size_t width);
    // Moves the scan to just after the first `key` anywhere in the reply.
    bool SkipPast(std::string_view key);

private:
    std::string_view reply_;
    std::size_t position_ = 0;
};
