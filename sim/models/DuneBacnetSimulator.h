#pragma once
// The Dune with a BACnet MS/TP network port, both ports behind one line (the
// demo and vantrel-sim have one line per instrument): a request that starts
// with the MS/TP preamble goes to the network port, every other byte to the
// service port. Service commands are text, so 55 FF never starts one.
#include <string>

#include "sim/models/DuneSimulator.h"
#include "sim/models/MsTpMeterSimulator.h"

namespace vantrel::sim {

class DuneBacnetSimulator : public DuneSimulator {
public:
    DuneBacnetSimulator();

    // The fault knobs of this simulator apply to both ports; the network
    // port's live values are the service port's meter.
    MsTpMeterSimulator network;

    void receive(std::string_view bytes, Duration now, ReplySink& out) override;

private:
    enum class Route { Service, MaybeNetwork, Network };
    void ToNetwork(std::string_view bytes, Duration now, ReplySink& out);

    Route route_ = Route::Service;
    bool atCommandStart_ = true;
    std::string frame_;  // the network frame so far
    Duration lastArrival_{0};
};

}  // namespace vantrel::sim
