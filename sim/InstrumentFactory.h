#pragma once
// Simulated instruments by model name, for vantrel-sim, the demo mode and tests.
#include <memory>
#include <string>
#include <vector>

#include "sim/Instrument.h"

namespace vantrel::sim {

// Null for an unknown model or variant.
std::shared_ptr<LineInstrument> MakeInstrument(const std::string& model,
                                               const std::string& variant = "");
// The model names MakeInstrument knows.
std::vector<std::string> InstrumentModels();

}  // namespace vantrel::sim
