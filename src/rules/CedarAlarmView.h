#pragma once
// What the Cedar's alarm window shows, without any window: its lamps and
// texts by control id, and the tick that fills them (the alarm configuration
// until it has been read once, then the two status words and the flow rate).
// The window paints it and the command line prints it, so the two cannot
// disagree.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "devices/CCedarDevice.h"

enum class LampColour { Blank, Orange, Red, Yellow, Blue, Green, Grey };

// "orange", "red", ...; "blank" for a lamp not lit yet.
std::string_view LampColourName(LampColour colour);

class CedarAlarmView {
public:
    // One alarm's lamps and texts.
    struct AlarmIds {
        int enabled, activated, waitingToActivate, waitingToRelease;
        int secondsToActivate, secondsToRelease;
        int latch, setPoint, setDelay, releasePoint, releaseDelay;
    };
    static constexpr int kRateId = 1006;
    static constexpr int kRateUnitsId = 1048;
    static constexpr int kRetrievingId = 1072;
    static constexpr int kCommErrorId = 1073;
    static constexpr AlarmIds kHigh{1070, 1049, 1051, 1052, 1056, 1057,
                                    1060, 1062, 1064, 1066, 1068};
    static constexpr AlarmIds kLow{1071, 1053, 1054, 1055, 1058, 1059,
                                   1061, 1063, 1065, 1067, 1069};

    // A control as a report names it.
    struct Entry {
        int id;
        std::string_view label;
        bool lamp;
    };
    // Every control, in the order a report lists them.
    static std::span<const Entry> Entries();

    // The window as it opens: "---" for the rate, the lamps grey, the
    // comm-error lamp blank until the first result.
    CedarAlarmView();

    // One tick of the window: the configuration while it has not been read,
    // then, whatever came of that, the status. Each read uses a fresh driver.
    void Tick(const DriverContext& context);
    // One full read for the reference values; false (comm-error lamp red)
    // when it fails, to be tried again on the next tick.
    bool LoadConfiguration(const DriverContext& context);
    // The two status words and the rate; the first failure lights the
    // comm-error lamp and ends it.
    void PollAlarmStatus(const DriverContext& context);
    bool ConfigurationLoaded() const { return configurationLoaded_; }

    LampColour Lamp(int id) const;
    // "" for a text never written.
    const std::string& Text(int id) const;

    // Told of each control as it changes, so that a window shows the
    // "Retrieving Data" lamp while the queries run.
    std::function<void(int id)> onChange;

private:
    void ShowReference(const AlarmIds& ids, std::int32_t mode, const std::string& setPoint,
                       std::int32_t setDelay, const std::string& releasePoint,
                       std::int32_t releaseDelay);
    void ShowStatus(const AlarmIds& ids, std::uint32_t word);
    void SetLamp(int id, LampColour colour);
    void SetText(int id, std::string text);

    std::map<int, LampColour> lamps_;
    std::map<int, std::string> texts_;
    bool configurationLoaded_ = false;
};
