#pragma once
// What the main window is given from outside: the clock its exchanges wait
// on, how port numbers become lines, which ports exist, and whether a
// simulated instrument stands in for the real one.
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "serial/PortCatalog.h"

struct MainWindowEnvironment {
    vantrel::Clock* clock = nullptr;              // null: the system clock
    std::shared_ptr<vantrel::LineOpener> opener;  // null: the system's ports
    std::shared_ptr<PortCatalog> ports;           // null: the system's ports
    // A simulated instrument of the selected model answers on whatever port
    // is set, until the user confirms a port in Comm Settings.
    bool demo = false;
    // A port (from the command line) used instead of the stored CommPort
    // until the user confirms one in Comm Settings.
    std::optional<int> portOverride;
    // Where the user guides are looked for; empty: the usual places.
    QStringList guideFolders;
};
