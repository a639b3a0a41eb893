#pragma once
// What every driver borrows from its caller for one operation.
#include <cstdint>
#include <optional>

class CSerialPort;

struct DriverContext {
    CSerialPort* port = nullptr;  // the caller's one serial port
    // The caller's online flag, read while an exchange runs: the N2 client
    // stops its retries once the line has gone offline.
    const int* onlineFlag = nullptr;
    // The N2 address the Dune N2 talks to. The window can readdress the
    // meter while a dialog holds its driver, so this points at the address
    // in force rather than copying it.
    const std::uint8_t* n2Address = nullptr;
    // The Eskar sensor's write key of this run when the user named one (the
    // command line's --write-key); otherwise the stored setting or the
    // default applies (EskarWriteKey.h).
    std::optional<std::uint16_t> eskarWriteKey;
};
