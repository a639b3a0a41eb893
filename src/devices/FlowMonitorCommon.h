#pragma once
// What the Alder and Birch drivers share: their units rows, the full-read
// exchange, the sensor input-type lines and the command that sets the type.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "devices/RateUnits.h"
#include "devices/ReplyHelpers.h"

class CSerialPort;

// The eight rate rows both models list, in the order of their unit lists.
UnitsTable FlowMonitorRateUnits();

// Sends "v\r" and reads the reply until 1.5 s of quiet. Returns kReadOk,
// kReadNoReply (no byte, or no port) or kReadRefused ("invalid" anywhere).
int ReadFullReply(CSerialPort* port, std::string& reply);

// 's' when the sine line is present (looked for first), 'p' for the pulse
// line, else '4'. The models spell the sine line differently.
char InputTypeFromReply(std::string_view reply, std::string_view sineLine);

// "s=0001\r" for 's', "s=0000\r" for 'p', "s=0002\r" for '4', else "s=0003\r".
std::string InputTypeCommand(char inputType);

// One key of a full read and where its value goes.
struct ReplyField {
    std::string_view key;
    std::function<void(const std::string& value)> store;
};

// Stores the fields in order; stops with kReadIncomplete at the first key
// that is missing, empty or unterminated (earlier fields keep their new
// values). kReadOk when all were stored.
int StoreReplyFields(std::string_view reply, std::initializer_list<ReplyField> fields);

// The read and the fields both models begin with: the model text, the
// version, z and the input type. `sineLine` is the model's spelling of the
// sine line. kReadOk when the model's own keys may follow.
template <typename Record>
int ReadCommonHead(CSerialPort* port, std::string& reply, Record& record,
                   std::string_view modelText, std::string_view sineLine) {
    if (const int rc = ReadFullReply(port, reply); rc != kReadOk) return rc;
    record.ModelText = modelText;
    if (const int rc =
            StoreReplyFields(reply,
                             {
                                 {"\r\nv", [&](const std::string& v) { record.Version = v; }},
                                 {"\r\nz=", [&](const std::string& v) { record.ValueZ = Hex4(v); }},
                             });
        rc != kReadOk)
        return rc;
    record.InputType = InputTypeFromReply(reply, sineLine);
    return kReadOk;
}
