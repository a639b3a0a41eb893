/*
 * Renders a TrafficLog two ways: a text listing and a pcap capture of MS/TP frames. The listing
 * gives each exchange a heading with its number, operation, wall time and result. Each tapped
 * chunk follows in lines of 16 bytes, hex beside visible text, stamped with time of day and
 * seconds since the exchange began. The capture joins each exchange's consecutive same-direction
 * chunks into one run and cuts it into frames with SplitMsTpFrames. Each frame is stamped with the
 * time of the chunk holding its first byte.
 */
#include "serial/TrafficExport.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace vantrel {

namespace {

constexpr std::size_t kBytesPerLine = 16;
// The data length is read from offsets 5 (high octet) and 6 (low octet) of this header.
constexpr std::size_t kMsTpHeaderLength = 8;  // preamble, type, addresses, length, CRC

constexpr std::array<const char*, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// "+1.234567": seconds after the exchange began.
std::string RelativeText(Duration d) {
    // Sign and magnitude are split so the fraction never prints negative: -1500000 us gives
    // "-1.500000", 2000001 gives "+2.000001".
    const long long us = d.count();
    char text[32];
    std::snprintf(text, sizeof text, "%c%lld.%06lld", us < 0 ? '-' : '+',
                  (us < 0 ? -us : us) / 1000000, (us < 0 ? -us : us) % 1000000);
    return text;
}

void PutLittleEndian(std::ostream& out, std::uint32_t value, int bytes) {
    // Least significant byte first: 0xA1B2C3D4 goes out as D4 C3 B2 A1.
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool IsPreamble(std::string_view bytes, std::size_t at) {
    // Both bytes must be present, so a lone 0x55 at the end of a run is not a preamble.
    return at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0x55 &&
           static_cast<unsigned char>(bytes[at + 1]) == 0xFF;
}

}  // namespace

std::string_view DirectionMark(TapDirection direction) {
    return direction == TapDirection::Sent ? ">>" : "<<";
}

std::string VisibleByte(unsigned char byte) {
    // Bytes 0 to 31 use the table name, 0x7F shows as DEL, bytes above 0x7F as two hex digits
    // (0x80 gives "<80>"), and the rest print as the character itself.
    if (byte < kControlNames.size()) return std::string("<") + kControlNames[byte] + ">";
    if (byte == 0x7F) return "<DEL>";
    if (byte > 0x7F) {
        char text[8];
        std::snprintf(text, sizeof text, "<%02X>", byte);
        return text;
    }
    return std::string(1, static_cast<char>(byte));
}

std::string VisibleText(std::string_view bytes) {
    std::string text;
    for (char c : bytes) text += VisibleByte(static_cast<unsigned char>(c));
    return text;
}

std::string HexText(std::string_view bytes) {
    std::string text;
    char hex[4];
    for (char c : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        // A space goes between bytes, none before the first or after the last.
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return text;
}

std::string WallTimeText(std::chrono::system_clock::time_point t) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(us.count() / 1000000);
    long long fraction = us.count() % 1000000;
    std::tm local{};
    // Converted in the local time zone; the microseconds are appended after the seconds.
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char text[48];
    std::snprintf(text, sizeof text, "%s.%06lld", date,
                  fraction < 0 ? fraction + 1000000 : fraction);
    return text;
}

void WriteTrafficText(const TrafficLog& log, const TrafficExchange& exchange, std::ostream& out) {
    out << '#' << exchange.number << ' '
        << (exchange.operation.empty() ? std::string("(no operation)") : exchange.operation) << "  "
        << WallTimeText(log.WallTime(exchange.start)) << "  result ";
    // An exchange whose result was never set shows '-'.
    if (exchange.result)
        out << *exchange.result;
    else
        out << '-';
    out << '\n';
    for (const TrafficChunk chunk : exchange.Chunks()) {
        // The day is in the heading; a chunk line keeps the time of day.
        const std::string when = WallTimeText(log.WallTime(chunk.at)).substr(11);
        const std::string after = RelativeText(chunk.at - exchange.start);
        for (std::size_t from = 0; from < chunk.bytes.size(); from += kBytesPerLine) {
            const std::string_view piece = chunk.bytes.substr(from, kBytesPerLine);
            std::string hex = HexText(piece);
            // Padded to a full line's width, 16 pairs and 15 spaces, so the text column lines up
            // on a short last line: three bytes' "76 0D 0A" gets 39 spaces.
            hex.resize(kBytesPerLine * 3 - 1, ' ');
            // Continuation lines blank the time, space and offset columns to the same width so the
            // direction marks line up.
            if (from == 0)
                out << "  " << when << ' ' << after << ' ' << DirectionMark(chunk.direction);
            else
                out << "  " << std::string(when.size() + after.size() + 1, ' ') << ' '
                    << DirectionMark(chunk.direction);
            out << "  " << hex << "  " << VisibleText(piece) << '\n';
        }
    }
    if (exchange.droppedBytes > 0)
        out << "  (" << exchange.droppedBytes << " more bytes not kept)\n";
}

void WriteTrafficText(const TrafficLog& log, std::ostream& out) {
    // Dropped exchanges are only counted, and the note comes before the kept ones.
    if (log.Dropped() > 0) out << '(' << log.Dropped() << " earlier exchanges not kept)\n";
    for (const TrafficExchange& exchange : log.Exchanges()) WriteTrafficText(log, exchange, out);
}

std::vector<std::pair<std::size_t, std::size_t>> SplitMsTpFrames(std::string_view bytes) {
    std::vector<std::pair<std::size_t, std::size_t>> frames;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Bytes before a preamble are skipped one at a time and belong to no frame.
        if (!IsPreamble(bytes, at)) {
            ++at;
            continue;
        }
        // Starts as everything left, so a header cut short by the end of the run keeps that
        // shorter length.
        std::size_t length = bytes.size() - at;
        if (length >= kMsTpHeaderLength) {
            // Example: data length 00 03 gives 8 + 3 + 2 = 13 octets; length 00 00 gives the
            // 8-octet header alone.
            const std::size_t data =
                static_cast<std::size_t>((static_cast<unsigned char>(bytes[at + 5]) << 8) |
                                         static_cast<unsigned char>(bytes[at + 6]));
            // Data, when there is any, is followed by its two CRC octets.
            length = std::min(length, kMsTpHeaderLength + (data > 0 ? data + 2 : 0));
        }
        // A frame cut short ends where the next one starts.
        for (std::size_t next = at + 2; next + 1 < at + length; ++next) {
            // Only a preamble within the first eight octets cuts the frame; one inside the data
            // stays data. The scan starts two past the frame start, so length is at least 2 and
            // `at` always advances.
            if (IsPreamble(bytes, next) && next - at < kMsTpHeaderLength) {
                length = next - at;
                break;
            }
        }
        frames.emplace_back(at, length);
        at += length;
    }
    return frames;
}

std::size_t WriteMsTpPcap(const TrafficLog& log, std::ostream& out) {
    // Written least significant byte first, so readers take every field as little-endian.
    PutLittleEndian(out, 0xA1B2C3D4u, 4);  // microsecond time stamps
    // Format version 2.4: major, then minor.
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 4, 2);
    PutLittleEndian(out, 0, 4);  // time zone: UTC
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 65535, 4);
    PutLittleEndian(out, kPcapLinkTypeMsTp, 4);

    std::size_t frames = 0;
    auto writeRun = [&](const std::string& run,
                        const std::vector<std::pair<std::size_t, Duration>>& starts) {
        for (const auto& [offset, length] : SplitMsTpFrames(run)) {
            // A frame is stamped with the time its first byte was seen.
            Duration at = starts.front().second;
            // The last chunk starting at or before the frame's offset holds its first byte: with
            // chunks at offsets 0 and 10, a frame at 12 takes the second chunk's time, and one at
            // 4 takes the first's. `starts` is never empty, because a run is written only after a
            // chunk was added.
            for (const auto& [chunkOffset, chunkAt] : starts)
                if (chunkOffset <= offset) at = chunkAt;
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                log.WallTime(at).time_since_epoch())
                                .count();
            // Each record holds seconds and microseconds of wall time, then the stored and
            // original lengths, which are equal because the whole frame is written.
            PutLittleEndian(out, static_cast<std::uint32_t>(us / 1000000), 4);
            PutLittleEndian(out, static_cast<std::uint32_t>(us % 1000000), 4);
            PutLittleEndian(out, static_cast<std::uint32_t>(length), 4);
            PutLittleEndian(out, static_cast<std::uint32_t>(length), 4);
            out.write(run.data() + offset, static_cast<std::streamsize>(length));
            ++frames;
        }
    };
    // Runs never span exchanges; each exchange's last run is flushed at its end.
    for (const TrafficExchange& exchange : log.Exchanges()) {
        // A reply read in several chunks is one run of bytes, so a frame
        // split across reads stays whole.
        std::string run;
        std::vector<std::pair<std::size_t, Duration>> starts;
        TapDirection direction = TapDirection::Sent;
        for (const TrafficChunk chunk : exchange.Chunks()) {
            // A chunk in the other direction ends the run, so sent and received bytes never share
            // one.
            if (!run.empty() && chunk.direction != direction) {
                writeRun(run, starts);
                run.clear();
                starts.clear();
            }
            direction = chunk.direction;
            // Each chunk records where it starts in the run and when it was seen, for stamping the
            // frames.
            starts.emplace_back(run.size(), chunk.at);
            run += chunk.bytes;
        }
        if (!run.empty()) writeRun(run, starts);
    }
    return frames;
}

}  // namespace vantrel
