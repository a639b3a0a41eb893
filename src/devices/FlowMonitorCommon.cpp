/*
 * Holds the exchange and input-type helpers shared by the flow monitor drivers. ReadFullReply
 * sends the full-read command and collects the reply, and the read template stores the reply's
 * fields only when this returns kReadOk. InputTypeFromReply and InputTypeCommand are the read and
 * write halves of the sensor input type, keyed by the characters 's', 'p' and '4'.
 */
#include "devices/FlowMonitorCommon.h"

#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

UnitsTable FlowMonitorRateUnits() {
    return UnitsTableOf(kRateRowsBySecondMinute);
}

int ReadFullReply(CSerialPort* port, std::string& reply) {
    static constexpr int kQuietCount = 2;  // until 1.5 s of silence
    // The reply is cleared first, so a missing port or a silent instrument leaves it empty.
    reply.clear();
    if (!port) return kReadNoReply;
    port->Write("v\r");
    port->Read(reply, kReplyBufferSize, kQuietCount);
    if (reply.empty()) return kReadNoReply;
    // Any "invalid" in the reply refuses the whole read, even when field values are also present.
    if (reply.find("invalid") != std::string::npos) return kReadRefused;
    return kReadOk;
}

char InputTypeFromReply(std::string_view reply, std::string_view sineLine) {
    if (reply.find(sineLine) != std::string_view::npos) return 's';
    // The pulse line must stand alone between CR LF pairs, so a 'p' inside another line is not
    // taken for it.
    if (reply.find("\r\np\r\n") != std::string_view::npos) return 'p';
    return '4';
}

std::string InputTypeCommand(char inputType) {
    switch (inputType) {
        case 's':
            return "s=0001\r";
        case 'p':
            return "s=0000\r";
        case '4':
            return "s=0002\r";
        default:
            // Any other character, including the 0 that kInputTypeSetting sends for a value of the
            // wrong kind, gets code 0003.
            return "s=0003\r";
    }
}
