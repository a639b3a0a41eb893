#pragma once
// COM numbers 1..255 <-> device paths. The numbers stay the system's own
// vocabulary; the map gives each number a path, in this order:
//  1. VANTREL_PORTS entries "N=PATH" (colon-separated);
//  2. numbers stored in the settings store (Ports key, value "COM<n>" = path);
//  3. serial hardware found in sysfs: a USB adapter by its /dev/serial/by-id
//     link (so its number follows it across replugs), ttyS<n> preferring
//     COM<n+1>, anything new taking the lowest free number. New hardware is
//     stored so it keeps its number across runs;
//  4. bare VANTREL_PORTS paths and paths named for this run only, each taking
//     the lowest free number.
// Nothing is cached between maps: build one whenever the answer matters.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"

namespace vantrel {

// Where the map looks for hardware; tests point these into a fake tree.
struct PortMapRoots {
    std::string sysClassTty = "/sys/class/tty";
    std::string serialById = "/dev/serial/by-id";
    std::string dev = "/dev";
};

class PortMap {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 255;
    static constexpr const char* kStoreKey = "HKEY_CURRENT_USER\\Software\\Vantrel\\Ports";
    static constexpr const char* kEnvironment = "VANTREL_PORTS";

    explicit PortMap(SettingsStore& store = SettingsStore::User(), PortMapRoots roots = {});

    std::optional<std::string> PathFor(int n) const;
    // The number of a path (the same device reached through another name,
    // a symlink for example, counts as the same path).
    std::optional<int> NumberFor(const std::string& path) const;
    // Ascending by number.
    std::vector<std::pair<int, std::string>> Entries() const;
    // What the system calls the hardware behind a number ("FT232R USB UART"
    // from a USB adapter's own strings, "USB Serial Port (COM5)" on Windows),
    // safe to print; empty where it has no name or the number has no path.
    std::string Description(int n) const;

    // Gives `path` a number and stores it; a path that already has one keeps
    // it. Returns the number, or -1 when the path is not absolute, no number
    // is free or the store refused the write.
    int AssignPath(const std::string& path);

    // Names a path for the rest of this process without storing it; every
    // map built afterwards gives it a number.
    static void AddSessionPath(const std::string& path);

    // Entries of VANTREL_PORTS or of the store that were ignored, and why.
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    void AddEnvironmentEntries(bool numbered);
    void AddStoredEntries();
    void AddHardware();
    bool Claim(int n, const std::string& path);
    int ClaimLowestFree(const std::string& path);
    int LowestFree() const;
    bool StoreEntry(int n, const std::string& path);

    SettingsStore& store_;
    PortMapRoots roots_;
    std::vector<std::string> byNumber_;  // index n; empty when free
    std::vector<std::string> identity_;  // canonical form of each path, same index
    std::vector<std::string> description_;  // same index; empty for none
    std::vector<bool> stored_;           // the number is kept in the store
    std::set<std::string> shadowed_;     // stored paths whose number the environment took
    std::vector<std::string> warnings_;
};

}  // namespace vantrel
