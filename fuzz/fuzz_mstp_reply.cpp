// One MS/TP ReadProperty exchange over an arbitrary reply: the reply reader
// on the raw octets, then the exchange as the readback makes it (the framed
// read, its end by length or quiet, the CRC judgement) and what the readback
// makes of its result. The first octet picks the object and property asked
// for and whether the rest goes out as it is or wrapped into a good frame.
// The whole readback, up to 67 such exchanges an input, has its own target;
// this one gives the reader and a single exchange many more inputs a second.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzReplyRig.h"
#include "fuzz/MsTpReplyChecks.h"
#include "netproto/MsTpReadProperty.h"
#include "netproto/MstpReadback.h"
#include "sim/MsTpFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    using namespace vantrel::netproto;
    const bool wrapped = data[0] & 1;
    constexpr std::uint8_t kProperties[] = {kPropertyObjectName, kPropertyPresentValue,
                                            kPropertyUnits, 0};
    const std::uint8_t property = kProperties[(data[0] >> 1) & 3];
    const std::uint32_t object = (data[0] & 8) ? ObjectIdentifier(kObjectTypeAnalogValue, 3)
                                               : kMeterDeviceObject;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzzrig::CheckMsTpReplyReader(input);

    fuzzrig::FramedReplyRig rig(
        Model::Dune, std::make_unique<vantrel::sim::MsTpFramer>(), input,
        wrapped ? fuzzrig::FramedReplyRig::Wrap(fuzzrig::AsGoodMsTpFrame)
                : fuzzrig::FramedReplyRig::Wrap());
    const MsTpExchange exchange = ExchangeReadProperty(rig.port, object, property);
    // A good frame with data, as the whole reply, is always taken.
    if (wrapped && !input.empty() && exchange.badFrame) __builtin_trap();
    if (exchange.badFrame) {
        (void)MstpInvalidReplyLine(object, property);
        return 0;
    }
    const auto name = ReplyObjectName(exchange.reply);
    (void)MstpObjectLine(name.value_or(""), ReplyPresentValue(exchange.reply),
                         ReplyUnits(exchange.reply));
    return 0;
}
