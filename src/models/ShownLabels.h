#pragma once
// The labels a model's page shows beside the values a poll writes into it
// ("Flow Rate" beside FlowRate, "Temp 1" above Temperature1), and the unit
// shown with each, so a report reads as the window does. A title the poll
// writes for a value (the Grove's totals, the Eskar's value) is its label.
#include <string>
#include <string_view>

#include "models/PollOutcome.h"

// The label of the value written under `id`; the id itself for an element
// the page gives no label.
std::string ShownLabel(const std::string& id, const PollOutcome& outcome);
// The unit shown beside the value written under `id`; empty for none.
std::string ShownUnit(const std::string& id, const PollOutcome& outcome);
// True for the elements that show a unit or a title of another value, and
// for the firmware cells: none is a value of its own.
bool IsUnitOrTitle(std::string_view id);
