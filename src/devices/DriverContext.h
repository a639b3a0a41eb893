#pragma once
// What every driver borrows from its caller for one operation.
#include <cstdint>

class CSerialPort;

struct DriverContext {
    void* owner = nullptr;            // the window that made the driver; drivers do not use it
    CSerialPort* port = nullptr;      // the main window's one serial port
    // Pointers into the main window's state; only the N2 client reads one
    // (the online flag).
    int* onlineFlag = nullptr;
    int* busyFlag = nullptr;
    int* currentModel = nullptr;
    int* portNumber = nullptr;
    std::uint8_t* n2Address = nullptr;
};
