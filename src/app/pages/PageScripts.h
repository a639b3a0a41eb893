#pragma once
// What the Dune and Eskar pages do by themselves when the device type chosen
// in their ProtocolSelect list changes: heading, shown blocks, value titles.
#include "app/pages/PageDescriptions.h"

class CPageView;

namespace Pages {

// Runs the page's script for the option at `position`; the page starts as if
// its first option had been chosen.
void RunSelectionScript(Script script, int position, CPageView& page);

}  // namespace Pages
