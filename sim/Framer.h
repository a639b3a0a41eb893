#pragma once
// How a simulated instrument finds whole requests in the bytes from the host,
// and what each reply fault looks like on that framing. A line instrument
// answers "invalid" where a framed protocol answers with its exception frame,
// so the fault knobs mean the same thing everywhere while the bytes differ.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace vantrel::sim {

class Framer {
public:
    virtual ~Framer() = default;

    // Bytes from the host that arrived at `now`; every request they complete
    // is appended to `frames`, in order. Partial requests wait for more.
    virtual void feed(std::string_view bytes, Duration now, std::vector<std::string>& frames) = 0;

    // The faults, as this framing shows them. `noise` is the instrument's
    // own pseudo-random state, so a run repeats exactly.
    // The answer of an instrument that refuses `request`; empty for none.
    virtual std::string refusal(const std::string& request) const = 0;
    // The reply with the value of `key` left out; unchanged where the
    // framing has no keys.
    virtual std::string dropKey(std::string reply, std::string_view key) const;
    // Corrupts the reply so that a careful reader notices.
    virtual void garble(std::string& reply, std::uint32_t& noise) const = 0;
    // Cuts the reply short.
    virtual void truncate(std::string& reply) const = 0;
    // Makes the reply's check value wrong and leaves the rest (with
    // `header`, the header's check value where the framing has one). A
    // framing without check values leaves the reply as it is.
    virtual void spoilCheck(std::string& reply, bool header) const;
};

// CR-terminated command lines: LF is ignored, and a runaway line without CR
// is noise, not a command. Paced writes arrive one character at a time.
class LineFramer final : public Framer {
public:
    static constexpr std::size_t kMaxLine = 256;
    static constexpr std::string_view kRefusal = "\r\ninvalid\r\n";

    // `wakeByte`: an octet some instruments take as "wake up" ahead of a
    // command; it is dropped where a command would start, so it never
    // becomes part of the command that follows.
    explicit LineFramer(std::optional<char> wakeByte = std::nullopt) : wakeByte_(wakeByte) {}

    void feed(std::string_view bytes, Duration now, std::vector<std::string>& frames) override;
    std::string refusal(const std::string& request) const override;
    std::string dropKey(std::string reply, std::string_view key) const override;
    // Changes about one byte in seven.
    void garble(std::string& reply, std::uint32_t& noise) const override;
    // Keeps the first half of the reply.
    void truncate(std::string& reply) const override;

private:
    std::optional<char> wakeByte_;
    std::string pending_;
};

// Removes the line "\r\n<key>..." (up to, not including, the next CR LF).
std::string DropKeyLine(std::string reply, std::string_view key);

}  // namespace vantrel::sim
