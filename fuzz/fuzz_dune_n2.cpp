// The Dune's N2 client fed an arbitrary reply to every frame: identify,
// the object reads, the writes and the address change.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CDuneDevice.h"
#include "fuzz/FuzzReplyRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::Dune, std::string(reinterpret_cast<const char*>(data), size));
    CDuneDevice dune(rig.Context());
    DuneRecord record;
    record.N2Address = 248;
    dune.N2Identify(record.N2Address);
    dune.N2ReadAll(record);
    dune.N2WriteParameters(record);
    dune.N2SetAddress(248, 5);
    return 0;
}
