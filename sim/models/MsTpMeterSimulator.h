#pragma once
// The network port of a BACnet energy meter: an MS/TP node at MAC address 1
// that answers ReadProperty for its device object and its analog inputs 1-5
// and analog values 1-17 (object-name, present-value, units) with ComplexACK
// frames. Fault knob of its own: `faults.dropKey` naming an object ("av3",
// "ai1", "device") gives that object an empty name.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Instrument.h"
#include "sim/models/DuneSimulator.h"

namespace vantrel::sim {

class MsTpMeterSimulator : public Instrument {
public:
    static constexpr std::uint8_t kAddress = 1;
    static constexpr std::uint32_t kDeviceInstance = 3000001;

    struct Object {
        std::uint32_t type;  // 0 analog input, 2 analog value, 8 device
        std::uint32_t instance;
        std::string name;
        float value = 0;
        std::uint32_t units = 95;  // no units
    };

    MsTpMeterSimulator();

    // The live values of the analog inputs come from here.
    DuneMeter meter;
    // The device first, then the inputs and values; tests change names,
    // values and units in place.
    std::vector<Object> objects;
    Object* Find(std::uint32_t type, std::uint32_t instance);
    // Object identifiers of the ReadProperty requests answered so far.
    const std::vector<std::uint32_t>& Asked() const { return asked_; }

protected:
    std::string handleFrame(const std::string& frame, Duration now) override;

private:
    std::string Answer(std::string_view apdu, std::uint8_t invokeId, Duration now);
    std::string Value(const Object& object, std::uint32_t property, Duration now) const;
    bool NameDropped(const Object& object) const;

    std::vector<std::uint32_t> asked_;
};

// The key `faults.dropKey` takes for an object: "device", "ai1", "av17".
std::string MsTpObjectKey(std::uint32_t type, std::uint32_t instance);

}  // namespace vantrel::sim
