// The markup a model writes to its page, turned into the text the command
// line prints: any bytes, tags and character references come out as text
// without a read past the input or undefined arithmetic.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "models/PageText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    volatile std::size_t sink = PlainTextOfMarkup(markup).size();
    (void)sink;
    return 0;
}
