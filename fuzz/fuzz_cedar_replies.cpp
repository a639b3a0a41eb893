// The Cedar's full read and its three short queries fed an arbitrary reply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CCedarDevice.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::Cedar, std::string(reinterpret_cast<const char*>(data), size));
    CCedarDevice cedar(rig.Context());
    CedarRecord record;
    // at checks the record's rate-units index against the unit list instead of reading past it.
    if (cedar.ReadAll(record) == 0) (void)cedar.RateUnits().at(cedar.RateUnitsIndex(record));
    double rate = 0;
    std::uint32_t word = 0;
    cedar.ReadFlowRate(rate);
    // The word is decoded only when the high-alarm read returns 0; the low-alarm read then reuses
    // the same variable.
    if (cedar.ReadHighAlarmStatus(word) == 0) (void)CedarAlarmStatus::FromWord(word);
    cedar.ReadLowAlarmStatus(word);
    // The write always runs, even after failed reads.
    cedar.WriteParameters(record);
    return 0;
}
