#pragma once
// Several DuneN2 meters on one N2 line: each frame goes to every meter, and
// the one at the frame's address answers. For scans and address changes.
#include <memory>
#include <vector>

#include "sim/models/DuneN2Simulator.h"

namespace vantrel::sim {

class N2BusSimulator final : public LineInstrument {
public:
    static constexpr Model kModel = Model::Dune;

    // Adds a meter at `address` that identifies itself with `number`.
    DuneN2Simulator& AddMeter(std::uint8_t address, int number);
    const std::vector<std::shared_ptr<DuneN2Simulator>>& Meters() const { return meters_; }

protected:
    std::string handleCommand(const std::string& command, Duration now) override;
    void spoilCheck(std::string& reply, bool) const override { SpoilN2Checksum(reply); }

private:
    std::vector<std::shared_ptr<DuneN2Simulator>> meters_;
};

}  // namespace vantrel::sim
