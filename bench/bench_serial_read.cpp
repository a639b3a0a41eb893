// How well a quiet-time Read on a real pty keeps the window alive and keeps
// to its time: the longest gap between two PumpMessages calls while a Read
// with q = 3 waits on a silent line (goal: under 15 ms), and how far each
// Read overshoots its (q + 1) x 500 ms of quiet (goal: under 2 %).
//   build-*/bench/bench_serial_read [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "serial/CSerialPort.h"
#include "serial/PumpMessages.h"
#include "tests/platform/PtyTestSupport.h"

using SteadyClock = std::chrono::steady_clock;
using vantrel::testing::MillisecondsSince;

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    vantrel::testing::ScratchEnvironment env("bench-serial-read");
    vantrel::testing::PtyPair pty;
    env.setPorts("7=" + pty.path);
    CSerialPort port;
    port.SetPortNumber(7);
    port.SetBaudRate(1200);
    if (port.Open() != 0) {
        std::fprintf(stderr, "cannot open the pty %s\n", pty.path.c_str());
        return 1;
    }

    std::vector<double> gaps;
    auto last = SteadyClock::now();
    vantrel::SetPumpMessagesHook([&] {
        gaps.push_back(MillisecondsSince(last));
        last = SteadyClock::now();
    });
    std::printf("q  quiet_ms  elapsed_ms  overshoot_%%\n");
    double worstOvershoot = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int q : {0, 1, 3}) {
            std::string reply;
            last = SteadyClock::now();
            const auto t0 = SteadyClock::now();
            port.Read(reply, 64, q);
            const double elapsed = MillisecondsSince(t0);
            const double quiet = (q + 1) * 500.0;
            const double overshoot = 100.0 * (elapsed - quiet) / quiet;
            worstOvershoot = std::max(worstOvershoot, overshoot);
            std::printf("%d  %8.0f  %10.2f  %11.3f\n", q, quiet, elapsed, overshoot);
        }
    }
    vantrel::SetPumpMessagesHook(nullptr);
    std::sort(gaps.begin(), gaps.end());
    const auto at = [&](double fraction) {
        return gaps.empty() ? 0.0
                            : gaps[static_cast<std::size_t>(fraction *
                                                            static_cast<double>(gaps.size() - 1))];
    };
    const double longestGap = at(1.0);
    std::printf("pump gaps: %zu, median %.3f ms, p99 %.3f ms, longest %.3f ms (goal < 15 ms)\n",
                gaps.size(), at(0.5), at(0.99), longestGap);
    std::printf("worst overshoot: %.3f %% (goal < 2 %%)\n", worstOvershoot);
    return longestGap < 15.0 && worstOvershoot < 2.0 ? 0 : 1;
}
