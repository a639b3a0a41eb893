// The settings-file reader over arbitrary bytes: a document is read whole or
// refused with a reason, never read past its end, and no nesting overflows
// the stack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settingsfile/JsonReader.h"

namespace {

// Walks what was read, so every member and item is touched.
std::size_t Count(const JsonValue& value) {
    std::size_t n = 1 + value.text.size();
    for (const auto& item : value.items) n += Count(item);
    for (const auto& member : value.members) n += member.name.size() + Count(member.value);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto document = ParseJson(text, error);
    if (document) {
        volatile std::size_t sink = Count(*document);
        (void)sink;
        if (!error.empty()) std::abort();  // read, yet with a reason to refuse
    } else if (error.empty()) {
        std::abort();  // refused without a reason
    }
    return 0;
}
