#pragma once
// What every instrument driver shares: finding a value by its key in a reply,
// the number conversions, composing and pacing setting commands, result codes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CSerialPort;

// Result codes of read operations.
enum ReadResult : int {
    kReadOk = 0,
    kReadNoReply = 2,
    kReadRefused = 3,
    kReadIncomplete = 4,
    kReadWrongIdentity = 5,
};

// A full reply is at most this long; the read cuts it there.
inline constexpr std::size_t kReplyBufferSize = 1024;
// Longest value a field may hold (the value buffer is 36 bytes with its NUL).
inline constexpr std::size_t kMaxValueLength = 35;

// The value after the first occurrence of `key`, up to the first CR LF after
// it. Returns the value's length: 0 when the key is missing, the value is
// empty or has no CR LF after it. `out` is cleared then. A value longer than
// `maxLength` is treated as missing.
std::size_t ExtractReplyField(std::string_view key, std::string_view reply, std::string& out,
                              std::size_t maxLength = kMaxValueLength);
// The same value, empty ones included: none when the key is missing, the
// value has no CR LF after it or is longer than `maxLength`. For texts an
// instrument may hold empty (a label, a version).
std::optional<std::string_view> FindReplyValue(std::string_view key, std::string_view reply,
                                               std::size_t maxLength = kMaxValueLength);

// Eight hex digits in the instrument's float layout (exponent byte first,
// sign in the top bit of the second byte). Non-hex characters count as 0;
// characters missing from a short text count as 0.
float DecodeDeviceFloat(std::string_view text);
// The first `width` characters in `base` (2..36), upper-cased, non-digits skipped.
std::int32_t ParseRadix(std::string_view text, int width, int base);
// Four hex pairs, the first pair the lowest byte.
std::int32_t ParseHexLittleEndian(std::string_view text);
// Eight hex digits holding IEEE 754 single-precision bits, most significant first.
float DecodeIeeeHex(std::string_view text);

// The leading decimal number of a value ("12.5", "-3", "1e2"; leading blanks
// and a "+" skipped), as the instruments that answer in decimal are read; 0
// when the value does not begin with a finite number.
double LeadingDecimal(std::string_view text);
// The leading decimal integer of a value, held at the 32-bit range's ends;
// 0 when there is none.
std::int32_t LeadingInteger(std::string_view text);

std::int32_t Hex4(std::string_view value);
std::int32_t Hex8(std::string_view value);
// Two hex pairs, the first the low byte: "0100" -> 1, "0801" -> 0x0108.
std::int32_t Hex4LowByteFirst(std::string_view value);
// The value of the first two hex digits (0 to 255).
std::int32_t FirstByte(std::string_view value);

// "k=%0.6f" with the value, cut to ten characters, then CR.
std::string FloatSetting(std::string_view key, double value);
// True when the cut of a "%0.6f" setting of `keptCharacters` (key and "="
// included) keeps the value's whole integer part: only decimals may go. A
// value that is not finite never fits.
bool FixedSettingKeepsValue(std::string_view key, double value, std::size_t keptCharacters = 10);
// "u=%0.4d\r": at least four decimal digits, not cut.
std::string IntSetting(std::string_view key, std::int32_t value);
// "d=%0.4x\r": at least four lower-case hex digits.
std::string HexSetting(std::string_view key, std::int32_t value);

// One Write per character, 50 ms after each (through the port's clock).
void SendPaced(CSerialPort& port, std::string_view command);
