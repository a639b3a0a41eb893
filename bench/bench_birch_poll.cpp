// Wall time of one Birch full read through a real tty (PosixSerialLine)
// against the Birch simulator served on a pseudo-terminal at the Birch's line
// speed, compared with the physical minimum: every byte of the command and the
// reply at 10 bits per character, plus the 1.5 s of quiet that ends the read.
//
//   bench_birch_poll [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devices/CBirchDevice.h"
#include "devices/ModelTable.h"
#include "devices/ReplyHelpers.h"
#include "platform/PosixSerialLine.h"
#include "serial/CSerialPort.h"
#include "sim/PtyServer.h"
#include "sim/models/BirchSimulator.h"

namespace {

const int kBitRate = InfoOf(Model::Birch).baud;
constexpr double kBitsPerCharacter = 10.0;
constexpr double kQuietSeconds = 1.5;

class PathOpener final : public vantrel::LineOpener {
public:
    explicit PathOpener(std::string path) : path_(std::move(path)) {}
    std::unique_ptr<vantrel::SerialLine> open(int, int& err) override {
        return vantrel::PosixSerialLine::Open(path_, err);
    }

private:
    std::string path_;
};

struct Run {
    double seconds;
    std::size_t sent;
    std::size_t received;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double charSeconds = kBitsPerCharacter / kBitRate;

    auto birch = std::make_shared<vantrel::sim::BirchSimulator>();
    // The pty server times the reply bytes; the command's own two characters
    // are emulated as the instrument's delay before answering.
    birch->faults.responseDelay =
        std::chrono::microseconds(static_cast<long>(2 * charSeconds * 1e6));
    vantrel::sim::PtyServer server(birch, kBitRate);
    if (const int err = server.start(); err != 0) {
        std::fprintf(stderr, "bench_birch_poll: no pseudo-terminal (errno %d)\n", err);
        return 1;
    }

    CSerialPort port;
    port.SetLineOpener(std::make_shared<PathOpener>(server.slavePath()));
    port.SetPortNumber(1);
    port.SetBaudRate(kBitRate);
    if (port.Open() != 0) {
        std::fprintf(stderr, "bench_birch_poll: cannot open %s\n", server.slavePath().c_str());
        return 1;
    }
    std::size_t sent = 0;
    std::size_t received = 0;
    port.SetTap([&](TapDirection direction, std::string_view bytes, vantrel::Duration) {
        (direction == TapDirection::Sent ? sent : received) += bytes.size();
    });

    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        sent = received = 0;
        DriverContext context;
        context.port = &port;
        BirchRecord record;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = CBirchDevice(context).ReadAll(record);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        if (rc != kReadOk) {
            std::fprintf(stderr, "bench_birch_poll: read failed with %d\n", rc);
            return 1;
        }
        results.push_back({took.count(), sent, received});
    }

    std::printf("run  bytes(cmd+reply)  wall s    minimum s  ratio\n");
    std::vector<double> ratios;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Run& r = results[i];
        const double minimum =
            static_cast<double>(r.sent + r.received) * charSeconds + kQuietSeconds;
        ratios.push_back(r.seconds / minimum);
        std::printf("%3zu  %5zu+%-5zu       %.4f    %.4f     %.4f\n", i + 1, r.sent, r.received,
                    r.seconds, minimum, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio %.4f, worst %.4f\n", ratios[ratios.size() / 2], ratios.back());
    return 0;
}
