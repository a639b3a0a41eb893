#include "sim/InstrumentFactory.h"

#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"

namespace vantrel::sim {

std::shared_ptr<LineInstrument> MakeInstrument(const std::string& model,
                                               const std::string& /*variant*/) {
    if (model == "alder") return std::make_shared<AlderSimulator>();
    if (model == "birch") return std::make_shared<BirchSimulator>();
    return nullptr;
}

std::vector<std::string> InstrumentModels() {
    return {"alder", "birch"};
}

}  // namespace vantrel::sim
