#include "sim/InstrumentFactory.h"

#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"

namespace vantrel::sim {

std::shared_ptr<LineInstrument> MakeInstrument(const std::string& model,
                                               const std::string& variant) {
    // The flow monitors come in one form only: a variant named for them is
    // a mistake to report, not to ignore.
    if (model == "alder" && variant.empty()) return std::make_shared<AlderSimulator>();
    if (model == "birch" && variant.empty()) return std::make_shared<BirchSimulator>();
    return nullptr;
}

std::vector<std::string> InstrumentModels() {
    return {"alder", "birch"};
}

}  // namespace vantrel::sim
