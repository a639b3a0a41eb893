#pragma once
// What the Alder and Birch drivers share: their units rows, the full-read
// exchange, the sensor input-type lines and the command that sets the type.
#include <array>
#include <string>
#include <string_view>

#include "devices/RateUnits.h"
#include "devices/RecordField.h"
#include "devices/ReplyHelpers.h"

class CSerialPort;

// The eight rate rows both models list, in the order of their unit lists.
UnitsTable FlowMonitorRateUnits();

// The units codes the two dialogs' rate lists offer: the row plus one.
inline constexpr std::array<AllowedRow, 8> kFlowMonitorUnitsCodeRows{{
    {1, "gpm"},
    {2, "gph"},
    {3, "l/sec"},
    {4, "l/min"},
    {5, "ft3/sec"},
    {6, "ft3/min"},
    {7, "m3/sec"},
    {8, "m3/min"},
}};
inline constexpr AllowedValues kFlowMonitorUnitsCodes{.rows = kFlowMonitorUnitsCodeRows};

// Sends "v\r" and reads the reply until 1.5 s of quiet. Returns kReadOk,
// kReadNoReply (no byte, or no port) or kReadRefused ("invalid" anywhere).
int ReadFullReply(CSerialPort* port, std::string& reply);

// 's' when the sine line is present (looked for first), 'p' for the pulse
// line, else '4'. The models spell the sine line differently.
char InputTypeFromReply(std::string_view reply, std::string_view sineLine);

// "s=0001\r" for 's', "s=0000\r" for 'p', "s=0002\r" for '4', else "s=0003\r".
std::string InputTypeCommand(char inputType);

// The Alder's and Birch's full read: "v\r", then the record's fields from
// the reply (ModelText is the model's own name).
template <typename Record>
int ReadFlowMonitor(CSerialPort* port, Record& record, std::string_view modelText) {
    std::string reply;
    if (const int rc = ReadFullReply(port, reply); rc != kReadOk) return rc;
    record.ModelText = modelText;
    return StoreReplyFields(reply, record);
}

// The record's settings, one paced command after the other.
template <typename Record>
int WriteFlowMonitor(CSerialPort* port, const Record& record) {
    if (!port) return 0;
    for (const std::string& command : SettingCommands(record)) SendPaced(*port, command);
    return 0;
}
