#pragma once
// Settings that change what each write command of the Eskar sensor carries,
// so that a command the sensor did not take shows in the read-back.
#include <gtest/gtest.h>

#include "devices/CEskarSensorDevice.h"

namespace devtest {

// `read` with every written setting changed; `run` varies the values.
inline EskarSensorRecord ChangedEskarSettings(EskarSensorRecord read, int run) {
    read.PulseUnitsCode = run % 2 == 0 ? 17 : 49;  // cubic meters, liters
    read.Offset = -1.25 - run;
    read.KFactor = 0.625 + run;
    read.PulseVolume = 2.5 + run;
    read.PulseWidth = 3 + run;
    read.SensorCode = static_cast<std::uint16_t>(0x1203 + run);
    return read;
}

inline void ExpectEskarSettingsHeld(const EskarSensorRecord& wanted,
                                    const EskarSensorRecord& held) {
    EXPECT_EQ(held.PulseUnitsCode, wanted.PulseUnitsCode);
    EXPECT_DOUBLE_EQ(held.Offset, wanted.Offset);
    EXPECT_DOUBLE_EQ(held.KFactor, wanted.KFactor);
    // Sent in the sensor's gallons with six decimals.
    EXPECT_NEAR(held.PulseVolume, wanted.PulseVolume, 1e-4 * wanted.PulseVolume);
    EXPECT_DOUBLE_EQ(held.PulseWidth, wanted.PulseWidth);
    EXPECT_EQ(held.SensorCode, wanted.SensorCode);
}

}  // namespace devtest
