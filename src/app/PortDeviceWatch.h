#pragma once
// What the main window keeps to follow the device behind its port: the
// watch on the device folders, the device's path and whether it was there
// when the port opened, and a short retry for a device that is not ready.
#include <QTimer>
#include <string>

class CDeviceWatch;

struct PortDeviceWatch {
    CDeviceWatch* notifier = nullptr;  // a child of the window
    std::string path;
    bool existed = false;
    // The device went while open: its return re-opens the port, also after
    // a Poll Now that found it still missing.
    bool awaitingReturn = false;
    QTimer retry;
    int retriesLeft = 0;
};
