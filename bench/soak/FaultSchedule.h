#pragma once
// The order in which the simulator misbehaves during a soak run. Every phase
// is served by a fresh simulator on the same link, so between two phases the
// pseudo-terminal vanishes and comes back.
#include <string>
#include <vector>

namespace soak {

struct FaultPhase {
    enum class Polls {
        Succeed,  // every poll succeeds, no box
        Fail,     // every poll fails: a box each, Auto Poll unchecked
        Either,   // some may fail, some may not
    };
    std::string name;
    std::vector<std::string> simArguments;  // the fault options
    Polls polls;
};

// A clean phase between every two faults, so that each fault is seen to
// heal: silence, corrupted bytes, refusals ("invalid"), cut frames, random
// octets, wrong checksums and slow replies.
inline std::vector<FaultPhase> FaultSchedule() {
    using P = FaultPhase::Polls;
    const std::vector<FaultPhase> faults{
        {"silent", {"--silent"}, P::Fail},        {"garble", {"--garble"}, P::Either},
        {"refuse", {"--refuse"}, P::Fail},        {"truncate", {"--truncate"}, P::Fail},
        {"noise", {"--noise"}, P::Fail},          {"bad-check", {"--bad-check"}, P::Either},
        {"delay", {"--delay", "300"}, P::Either},
    };
    std::vector<FaultPhase> schedule;
    for (const FaultPhase& fault : faults) {
        schedule.push_back({"clean", {}, P::Succeed});
        schedule.push_back(fault);
    }
    return schedule;
}

}  // namespace soak
