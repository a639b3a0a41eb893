#pragma once
// A CSerialPort on virtual time joined to a simulated instrument at its
// model's line speed, with every byte sent recorded through the port's tap:
// the one rig of the driver tests, the dialog tests, the fuzz targets and the
// benchmarks. Header-only and Qt-free.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "devices/DriverContext.h"
#include "devices/ModelTable.h"
#include "serial/CSerialPort.h"
#include "sim/InstrumentFactory.h"
#include "sim/SimulatedLine.h"

namespace vantrel::testing {

struct SimulatedPort {
    VirtualClock clock;
    std::shared_ptr<sim::Instrument> instrument;
    std::shared_ptr<SimulatedLineOpener> opener;
    CSerialPort port;
    std::string sent;  // every byte written, in order
    // Called for every write, after `sent` has grown.
    std::function<void()> onSend;
    int openResult = -1;

    // The simulator of (model, variant); a silent line where there is none.
    explicit SimulatedPort(Model model, std::string_view variant = "", bool emulateTiming = false)
        : SimulatedPort(model, sim::MakeInstrument(model, variant), emulateTiming) {}

    // Any far end, on the line of `model`.
    SimulatedPort(Model model, std::shared_ptr<sim::Instrument> farEnd, bool emulateTiming = false)
        : instrument(std::move(farEnd)),
          opener(std::make_shared<SimulatedLineOpener>(clock, instrument, emulateTiming)) {
        port.SetClock(&clock);
        port.SetLineOpener(opener);
        port.SetPortNumber(1);
        port.SetBaudRate(InfoOf(model).baud);
        openResult = port.Open();
        port.SetTap([this](TapDirection direction, std::string_view bytes, Duration) {
            if (direction != TapDirection::Sent) return;
            sent.append(bytes);
            if (onSend) onSend();
        });
    }
    SimulatedPort(const SimulatedPort&) = delete;
    SimulatedPort& operator=(const SimulatedPort&) = delete;

    DriverContext Context() {
        DriverContext context;
        context.port = &port;
        return context;
    }
    // The line of the last open (null before the first).
    SimulatedLine* line() const { return opener->lastLine(); }
};

}  // namespace vantrel::testing
