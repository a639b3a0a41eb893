/*
 * Holds one process-wide hook and runs it on each PumpMessages() call; with no hook installed the
 * call does nothing.
 */
#include "serial/PumpMessages.h"

#include <utility>

namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void PumpMessages() {
    if (auto& hook = Hook()) hook();
}

namespace vantrel {
void SetPumpMessagesHook(std::function<void()> hook) { Hook() = std::move(hook); }
}  // namespace vantrel
