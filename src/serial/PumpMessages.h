#pragma once
// Lets the window handle its pending events while the core waits on the line.
// The UI installs the hook (processEvents); the core knows no toolkit.
#include <functional>

void PumpMessages();

namespace vantrel {
void SetPumpMessagesHook(std::function<void()> hook);
}
