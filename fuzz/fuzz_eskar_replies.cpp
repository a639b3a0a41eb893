// The Eskar replies: the three forward scans on the raw input, then each
// driver's whole read (and a write from what it read) with the input as
// every reply. The sensor's write key is named, so no input waits on the
// settings store's file and no run depends on what this machine has stored.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CEskarFreqReceiverDevice.h"
#include "devices/CEskarReceiverDevice.h"
#include "devices/CEskarSensorDevice.h"
#include "devices/EskarWriteKey.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    EskarReceiverRecord pulse;
    EskarFreqReceiverRecord freq;
    EskarSensorRecord sensor;
    float firmware = 0;
    (void)ParseEskarReceiverReply(input, pulse);
    (void)ParseEskarFreqReceiverReply(input, freq);
    (void)ParseEskarSensorReply(input, sensor, firmware);

    fuzzrig::ReplyRig rig(Model::Eskar, input);
    CEskarReceiverDevice pulseDevice(rig.Context());
    if (pulseDevice.ReadAll(pulse) == 0) pulseDevice.WriteParameters(pulse);
    CEskarFreqReceiverDevice freqDevice(rig.Context());
    if (freqDevice.ReadAll(freq) == 0) freqDevice.WriteParameters(freq);
    DriverContext sensorContext = rig.Context();
    sensorContext.eskarWriteKey = kDefaultEskarWriteKey;
    CEskarSensorDevice sensorDevice(sensorContext);
    sensorDevice.SetWriteEnableKey(0x4B59);
    if (sensorDevice.ReadAll(sensor) == 0) sensorDevice.WriteParameters(sensor);
    return 0;
}
