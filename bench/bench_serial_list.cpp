// The time of one ListSerialPorts (goal: under 50 ms), on this machine's
// own ports plus a few pseudo-terminals named through VANTREL_PORTS.
//   build-*/bench/bench_serial_list [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "serial/ListSerialPorts.h"
#include "tests/platform/PtyTestSupport.h"

using SteadyClock = std::chrono::steady_clock;
using vantrel::testing::MillisecondsSince;

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    vantrel::testing::ScratchEnvironment env("bench-serial-list");
    std::vector<std::unique_ptr<vantrel::testing::PtyPair>> ptys;
    std::string named;
    for (int i = 0; i < 4; ++i) {
        ptys.push_back(std::make_unique<vantrel::testing::PtyPair>());
        named += (named.empty() ? "" : ":") + ptys.back()->path;
    }
    env.setPorts(named);

    std::vector<std::uint32_t> list;
    ListSerialPorts(list);  // the first run stores the hardware it finds
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = SteadyClock::now();
        ListSerialPorts(list);
        times.push_back(MillisecondsSince(t0));
    }
    std::sort(times.begin(), times.end());
    std::printf("ports listed: %zu;", list.size());
    for (auto n : list) std::printf(" COM%u", n);
    std::printf(
        "\nListSerialPorts over %d runs: min %.3f ms, median %.3f ms, max %.3f ms "
        "(goal < 50 ms)\n",
        rounds, times.front(), times[times.size() / 2], times.back());
    return times[times.size() / 2] < 50.0 ? 0 : 1;
}
