#include "platform/ShownText.h"

namespace vantrel {
namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

}  // namespace

std::string ShownText(std::string_view received) {
    std::string shown(received);
    for (char& c : shown)
        if (IsControl(static_cast<unsigned char>(c))) c = kControlReplacement;
    return shown;
}

}  // namespace vantrel
