// The Grove Battery's status and parameter reads fed an arbitrary reply,
// then the poll's page writes, the dialog's checks and the write.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CGroveBatteryDevice.h"
#include "fuzz/FuzzReplyRig.h"
#include "models/GroveBindings.h"
#include "rules/GroveSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::GroveBattery,
                          std::string(reinterpret_cast<const char*>(data), size));
    CGroveBatteryDevice battery(rig.Context());
    GroveBatteryRecord record;
    battery.ReadAll(record, kGroveBatteryStatusRead);
    if (battery.ReadAll(record, kGroveBatteryParameterRead) == 0) CheckGroveBatteryRecord(record);
    battery.WriteParameters(record);
    PollGroveBattery(rig.Context(), BindingOf(Model::GroveBattery).variants.front());
    return 0;
}
