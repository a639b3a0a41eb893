#pragma once
// A soak run of the main window: the simulator goes through the fault
// schedule while the window polls with the Traffic Monitor and Trend panes
// open; the process's figures are sampled every few seconds and every phase
// and reconnection is checked against what the window is meant to show.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BoxCounter.h"
#include "FaultSchedule.h"
#include "SimProcess.h"
#include "StallMeter.h"

class CVantrelDlg;

namespace soak {

// The instrument polled: the energy meter, as vantrel-sim names it.
inline constexpr const char* kSimModel = "dune";

struct SoakOptions {
    int seconds = 60;
    int phaseSeconds = 10;
    int sampleSeconds = 10;
    int warmupSeconds = 20;
    // Thresholds; a negative one is not checked.
    // Stalls: the CPU the program spent holding the loop between two ticks,
    // its whole share of a stall (CPU and blocking calls, which on a virtual
    // machine also takes in the host's pauses) and the whole lateness.
    double stallLimitMs = 15;
    double ownStallLimitMs = -1;
    double wallStallLimitMs = -1;
    double rssSlopeLimitKiBPerH = 1024;  // after the warm-up
    double rssGrowthLimitKiB = -1;       // end minus end of warm-up
    long objectGrowthLimit = 50;         // QObjects at a reconnection over the start
};

class SoakRun : public QObject {
public:
    SoakRun(SoakOptions options, CVantrelDlg& window, SimProcess& sim, BoxCounter& boxes);

    // Runs the whole schedule (the simulator is serving the first phase
    // already); true when every figure is within its threshold. Progress
    // goes to standard output, one line per sample, phase and reconnection.
    bool Run();
    // The figures as key=value pairs on one line.
    std::string Figures() const;

private:
    struct Sample {
        double t = 0;
        long rssKiB = -1;
        long heapKiB = -1;
        int fds = -1;
        long objects = -1;
        long timers = -1;
    };

    struct Memory {
        long startKiB = -1, warmKiB = -1, endKiB = -1, maxKiB = -1, growthKiB = 0;
        double slopeKiBPerH = 0;
        long heapWarmKiB = -1, heapEndKiB = -1;
        double heapSlopeKiBPerH = 0;
    };

    bool Prepare();
    void Judge();
    Memory MemoryFigures() const;
    void RunPhase(const FaultPhase& phase, qint64 endMs);
    bool CheckPhase(const FaultPhase& phase);
    // False when the next simulator could not be started.
    bool Reconnect(const FaultPhase& next);
    void ArmAutoPoll();
    void CountPolls();
    void TakeSample();
    std::size_t TrafficChunks() const;
    void MeasurePanes();
    void Fail(const QString& what);
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
    void Pump(int ms);
    QString OnlineText() const;
    QString OfflineText() const;
    double Seconds() const { return static_cast<double>(clock_.elapsed()) / 1000.0; }

    SoakOptions options_;
    CVantrelDlg& window_;
    SimProcess& sim_;
    BoxCounter& boxes_;
    StallMeter stalls_;
    QTimer sampleTimer_;
    QTimer pollCountTimer_;
    QElapsedTimer clock_;
    qint64 stallsFromMs_ = 0;

    std::uint64_t lastExchange_ = 0;
    long pollsOk_ = 0, pollsFailed_ = 0;
    long phaseOk_ = 0, phaseFailed_ = 0;
    std::size_t phaseBoxStart_ = 0;
    long phaseArms_ = 0;
    qint64 lastArmMs_ = 0;
    qint64 lastPollMs_ = -1;
    bool lastPollOk_ = true;
    long arms_ = 0;
    long phases_ = 0, phasesOk_ = 0;
    long faults_ = 0, faultsOk_ = 0;
    long reconnects_ = 0, reconnectsOk_ = 0;
    int fdStart_ = -1, fdMismatches_ = 0;
    long objectsStart_ = -1, objectsMaxAtReconnect_ = -1;
    std::vector<Sample> samples_;
    long heapBeforeClearKiB_ = -1, heapAfterClearKiB_ = -1;
    long rssBeforeClearKiB_ = -1, rssAfterClearKiB_ = -1;
    std::size_t chunksBeforeClear_ = 0;
    std::size_t trendPointsEnd_ = 0;
    std::size_t exchangesEnd_ = 0;
    std::vector<QString> failures_;
};

}  // namespace soak
