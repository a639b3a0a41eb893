#include "sim/InstrumentFactory.h"

namespace vantrel::sim {

std::shared_ptr<LineInstrument> MakeInstrument(const std::string& /*model*/,
                                               const std::string& /*variant*/) {
    return nullptr;
}

std::vector<std::string> InstrumentModels() { return {}; }

}  // namespace vantrel::sim
