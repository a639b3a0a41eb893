// The network meters' port reads fed an arbitrary reply: the address, bit
// rate and framing as the set-up dialogs show them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/CDuneDevice.h"
#include "fuzz/FuzzReplyRig.h"
#include "rules/NetworkPortView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrig::ReplyRig rig(Model::Dune, std::string(reinterpret_cast<const char*>(data), size));
    CDuneDevice dune(rig.Context());
    const NetworkPortView view = ReadNetworkPortView(dune, true);
    // Every text is a row of the dialog's lists, a number or "Err".
    if (view.address.empty() || view.bitRate.empty() || view.format.empty()) __builtin_trap();
    return 0;
}
