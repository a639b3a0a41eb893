/*
 * Reads a reply that ends in prompts and scans fixed-width values out of it. Identity or SkipPast
 * sets the scan position, and each Value call then moves the position past the value it takes.
 */
#include "devices/EskarReply.h"

#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

std::string ReadToFifthPrompt(CSerialPort& port) {
    static constexpr int kPrompts = 5;
    static constexpr int kQuietLimit = 2;  // 1.0 s of silence
    // The buffer is one byte larger than the length offered to ReadUntil. The call updates length
    // to the count actually read, and resize drops the unused tail.
    std::string buffer(kReplyBufferSize + 1, '\0');
    std::size_t length = kReplyBufferSize;
    port.ReadUntil(buffer.data(), length, "\r\n>", kPrompts, kQuietLimit);
    buffer.resize(length);
    return buffer;
}

bool ForwardScan::Identity(std::initializer_list<std::string_view> identities, std::size_t width,
                           std::string& value) {
    for (const std::string_view identity : identities) {
        const std::size_t at = reply_.find(identity);
        if (at == std::string_view::npos) continue;
        const std::size_t start = at + identity.size();
        value.assign(reply_.substr(start, width));
        // The extra one skips the single separator character that follows each value.
        position_ = start + width + 1;
        return true;
    }
    return false;
}

std::optional<std::string_view> ForwardScan::Value(std::string_view key, std::size_t width) {
    // After a value cut short at the end of the reply, the position can lie past the reply's size.
    // Every later Value call then gives none.
    if (position_ > reply_.size()) return std::nullopt;
    const std::size_t at = reply_.find(key, position_);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t start = at + key.size();
    position_ = start + width + 1;
    return reply_.substr(start, width);
}

bool ForwardScan::SkipPast(std::string_view key) {
    // Unlike Value, the search starts at the beginning of the reply, not at the current scan
    // position.
    const std::size_t at = reply_.find(key);
    if (at == std::string_view::npos) return false;
    position_ = at + key.size();
    return true;
}
