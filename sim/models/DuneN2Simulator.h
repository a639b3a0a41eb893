#pragma once
// A simulated DuneN2: the Dune meter behind an N2 port. Every request is a
// frame ">" address command checksum CR; the meter answers only at its own
// address, "A" with the value for reads and writes it takes, "N" for what
// it refuses. EF writes carry "2" and then four or eight hex digits.
#include <cstdint>

#include "devices/N2Address.h"
#include "sim/models/DuneSimulator.h"

namespace vantrel::sim {

class DuneN2Simulator final : public DuneSimulator {
public:
    DuneN2Simulator();

    std::uint8_t address = kN2DefaultAddress;
    int identifyNumber = 10;
    // Refuse the n-th write counted from the start (0: refuse none).
    int refuseWriteNumber = 0;
    int writesSeen = 0;

    // The answer to one whole frame (without its CR); empty when the frame is
    // not for this meter.
    std::string Respond(const std::string& frame, Duration now);

protected:
    std::string handleCommand(const std::string& command, Duration now) override;
    void spoilCheck(std::string& reply, bool header) const override;

private:
    std::string Answer(std::string_view command, Duration now);
    std::string ReadObject(char region, int object, Duration now) const;
    bool WriteObject(char region, int object, std::string_view value);
};

// "body" + its two checksum digits + CR, as the N2 port answers.
std::string N2Reply(std::string_view body);
// The reply with a wrong checksum: its last digit changed, the rest kept.
void SpoilN2Checksum(std::string& reply);

}  // namespace vantrel::sim
