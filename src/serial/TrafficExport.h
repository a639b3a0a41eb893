#pragma once
// The traffic record written out: a plain-text listing (times, direction
// marks, hex beside the text with control characters made visible) and, for
// BACnet MS/TP traffic, a pcap capture (link type 165) that protocol
// analysers open.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serial/TrafficLog.h"

namespace vantrel {

// ">>" for bytes sent to the instrument, "<<" for bytes received.
std::string_view DirectionMark(TapDirection direction);
// One byte as the listing shows it: printable ASCII as is, control bytes by
// name in angle brackets (<CR>, <LF>, <NUL>), others as <xx> in hex.
std::string VisibleByte(unsigned char byte);
std::string VisibleText(std::string_view bytes);
// "76 0D 0A"
std::string HexText(std::string_view bytes);
// "2026-12-16 16:44:07.123456" in local time.
std::string WallTimeText(std::chrono::system_clock::time_point t);

// The listing of one exchange / the whole log. Bytes are listed 16 to a line.
void WriteTrafficText(const TrafficLog& log, const TrafficExchange& exchange, std::ostream& out);
void WriteTrafficText(const TrafficLog& log, std::ostream& out);

// The MS/TP frames in a run of bytes as (offset, length): each starts at a
// 55 FF preamble and runs as long as its header says (a frame cut short ends
// where the bytes end or the next preamble starts); bytes before a preamble
// are not a frame.
std::vector<std::pair<std::size_t, std::size_t>> SplitMsTpFrames(std::string_view bytes);

// Every MS/TP frame of the log, each one pcap record, in the order sent and
// received. Returns the number of frames written.
std::size_t WriteMsTpPcap(const TrafficLog& log, std::ostream& out);

inline constexpr std::uint32_t kPcapLinkTypeMsTp = 165;

}  // namespace vantrel
