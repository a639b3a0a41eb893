/*
 * Drives a soak run of the window against a restartable simulator, and judges it. Run prepares the
 * model and both panes through the window's menus, then alternates RunPhase, CheckPhase and
 * Reconnect over the fault schedule until the time is spent, with two timers feeding TakeSample
 * and CountPolls in between. Counters shared by these methods (polls, boxes, arms, descriptors,
 * objects) are kept per phase and for the whole run. Judge then weighs the totals against the
 * options, and MeasurePanes reads the heap around clearing the panes. All waiting is done by
 * running nested event loops, so the window keeps working while the run waits.
 */
#include "SoakRun.h"

#include <malloc.h>

#include <QAction>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>

#include "ProcessFigures.h"
#include "QtCensus.h"
#include "app/AppTexts.h"
#include "app/CTrafficMonitor.h"
#include "app/CTrendPane.h"
#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"
#include "app/pages/CPageView.h"
#include "models/DuneBindings.h"

namespace soak {
namespace {

// Every online and command lookup below goes through this one model, so it must match the
// instrument the simulator is started with.
constexpr Model kModel = Model::Dune;
// Name of the page element that is clicked to switch Auto Poll on.
const QString kAutoPoll = QStringLiteral("CheckboxAutoPoll");
const QString kPollFailedCaption = QStringLiteral("Comm Error");
// The technician looks in every half minute and puts Auto Poll back on after
// a failure, but not in the last moments of a phase, so that the state a
// phase ends in comes from its own polls.
constexpr qint64 kRearmMs = 30'000;
// With the defaults (10 s phases) only the arm at the start of a phase happens; a 60 s phase is
// armed at 0 s and 30 s, but not at 60 s.
constexpr qint64 kNoRearmBeforeEndMs = 12'000;
// Bounds for the simulator to stop and for pane 1 to show the device gone, both counted after the
// stop is sent.
constexpr int kGoneWithinMs = 3000;
// Bound for pane 1 to show the port online again, at start-up and after a reconnection.
constexpr int kBackWithinMs = 5000;
// How long no simulator is running between the old one stopping and the next one starting.
constexpr int kAwayMs = 1000;
// Time left for the reopened port to settle before descriptors and objects are counted.
constexpr int kSettleMs = 1000;

// A box counts as expected only if it has the Comm Error caption and one of the two failure texts;
// any other box fails the phase in CheckPhase.
bool IsPollFailureBox(const BoxCounter::Shown& box) {
    return box.caption == kPollFailedCaption && (box.text == QLatin1String(kDunePollFailedText) ||
                                                 box.text == QLatin1String(kDuneWrongDeviceText));
}

// Least squares slope of y over x, per unit of x.
double Slope(const std::vector<std::pair<double, double>>& points) {
    // Fewer than three points give no slope, and so does a set whose x values are all equal (d is
    // then zero). For (0,0), (1,2), (2,4): n=3, sx=3, sy=6, sxx=5, sxy=10, d=15-9=6,
    // slope=(30-18)/6=2.
    if (points.size() < 3) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(points.size());
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

}  // namespace

// The stall meter is a child of this object; the two timers are only connected here and are
// started by Run.
SoakRun::SoakRun(SoakOptions options, CVantrelDlg& window, SimProcess& sim, BoxCounter& boxes)
    : options_(options), window_(window), sim_(sim), boxes_(boxes), stalls_(this) {
    // A negative limit switches the CPU check off, so 1e9 ms keeps Tick from ever recording a
    // stall or an over-limit tick by CPU alone.
    stalls_.SetLimitMs(options_.stallLimitMs < 0 ? 1e9 : options_.stallLimitMs);
    connect(&sampleTimer_, &QTimer::timeout, this, [this] { TakeSample(); });
    connect(&pollCountTimer_, &QTimer::timeout, this, [this] { CountPolls(); });
}

QString SoakRun::OnlineText() const {
    // The exact text pane 1 shows once the port is open, built from the window's port number and
    // the model's baud rate; it is compared verbatim.
    return AppText::kOnline.arg(window_.PortNumber()).arg(InfoOf(kModel).baud);
}

QString SoakRun::OfflineText() const {
    // The text pane 1 shows once the device behind the simulator's link has gone.
    return AppText::kOfflineDevice.arg(QString::fromStdString(sim_.Link()));
}

// Failures are collected rather than thrown; each method tells its own failures apart by comparing
// the count before and after.
void SoakRun::Fail(const QString& what) {
    failures_.push_back(what);
    std::printf("FAIL t=%.1f %s\n", Seconds(), what.toLocal8Bit().constData());
    std::fflush(stdout);
}

// A nested event loop that returns after `ms`, so timers, the window and the stall meter all run
// meanwhile; a negative time is taken as zero.
void SoakRun::Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

// Checks `done` first, so a condition already true returns at once without pumping; otherwise
// re-checks every 10 ms of event processing until the timeout.
bool SoakRun::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= timeoutMs) return false;
        Pump(10);
    }
    return true;
}

// The model, then both panes, through the window's own menus.
bool SoakRun::Prepare() {
    // Each command must exist in the window's menus; one missing fails the run before anything is
    // triggered.
    QAction* model = window_.CommandAction(InfoOf(kModel).command);
    QAction* monitor = window_.CommandAction(kCmdTrafficMonitor);
    QAction* trend = window_.CommandAction(kCmdTrend);
    if (!model || !monitor || !trend) {
        Fail(QStringLiteral("the Device or View menu lacks an entry"));
        return false;
    }
    // The model is chosen before the panes are opened; the short pump lets the window act on the
    // three triggers before they are checked.
    model->trigger();
    monitor->trigger();
    trend->trigger();
    Pump(100);
    if (window_.CurrentModel() != kModel || !window_.TrafficMonitor() ||
        !window_.TrafficMonitor()->isVisible() || !window_.TrendPane() ||
        !window_.TrendPane()->isVisible()) {
        Fail(QStringLiteral("the model or the panes did not open"));
        return false;
    }
    // The run only starts once the window has opened the port and says so, within the same bound
    // used after a reconnection.
    if (!WaitUntil([this] { return window_.StatusText(1) == OnlineText(); }, kBackWithinMs)) {
        Fail(
            QStringLiteral("pane 1 shows '%1', not '%2'").arg(window_.StatusText(1), OnlineText()));
        return false;
    }
    return true;
}

void SoakRun::ArmAutoPoll() {
    // Clicking a checked box would switch it off, so an already-on Auto Poll is left alone and not
    // counted as an arm.
    if (window_.IsAutoPollChecked()) return;
    window_.Page().ClickElement(kAutoPoll);
    ++arms_;
    ++phaseArms_;
    // The arm time lets CheckPhase tell whether the last poll came after the last arm.
    lastArmMs_ = clock_.elapsed();
}

// Polls are read off the Traffic Monitor's record: each is an exchange
// named "Poll" with its result.
void SoakRun::CountPolls() {
    // With no monitor no polls are counted at all, so phase checks then see zero polls.
    const CTrafficMonitor* monitor = window_.TrafficMonitor();
    if (!monitor) return;
    // Log() is reached through a non-const monitor; the exchanges are only read here.
    const auto& exchanges = const_cast<CTrafficMonitor*>(monitor)->Log().Exchanges();
    auto first = exchanges.end();
    while (first != exchanges.begin() && std::prev(first)->number > lastExchange_) --first;
    // Stops at the first exchange not yet ended, so a poll in flight and anything after it are
    // taken up by a later pass, after it ends.
    for (auto it = first; it != exchanges.end() && it->ended; ++it) {
        lastExchange_ = it->number;
        if (it->operation != "Poll") continue;
        // A poll succeeded only when it has a result and that result is zero; one without a result
        // counts as failed.
        const bool ok = it->result && *it->result == 0;
        (ok ? pollsOk_ : pollsFailed_)++;
        (ok ? phaseOk_ : phaseFailed_)++;
        lastPollOk_ = ok;
        lastPollMs_ = clock_.elapsed();
    }
}

void SoakRun::TakeSample() {
    // Polls are brought up to date first, so the printed counts match the moment of the sample.
    CountPolls();
    const Sample sample{Seconds(),     ResidentKiB(), HeapInUseKiB(), DescriptorsBesideWorkers(),
                        LiveObjects(), LiveTimers()};
    samples_.push_back(sample);
    // Takes the stall figures gathered since the previous sample and starts a new interval.
    const StallMeter::Figures stalls = stalls_.TakeInterval();
    const CTrendPane* trend = window_.TrendPane();
    CTrafficMonitor* monitor = window_.TrafficMonitor();
    std::printf(
        "sample t=%.0f rss_kib=%ld heap_kib=%ld fds=%d objects=%ld timers=%ld stall_ms=%.1f "
        "stall_own_ms=%.1f stall_cpu_ms=%.1f polls_ok=%ld polls_failed=%ld boxes=%zu "
        "trend_points=%zu traffic_exchanges=%zu traffic_chunks=%zu\n",
        sample.t, sample.rssKiB, sample.heapKiB, sample.fds, sample.objects, sample.timers,
        stalls.longestMs, stalls.longestOwnMs, stalls.longestCpuMs, pollsOk_, pollsFailed_,
        boxes_.Boxes().size(), trend ? trend->Data().Size() : 0,
        monitor ? monitor->Log().Exchanges().size() : 0, TrafficChunks());
    // Stall times are kept from the stall meter's own start, so adding the run time at that start
    // puts them on the run's clock.
    for (const StallMeter::Stall& stall : stalls_.TakeStalls())
        std::printf("stall at=%.3f ms=%.1f own_ms=%.1f cpu_ms=%.1f major_faults=%ld%s\n",
                    static_cast<double>(stall.atMs + stallsFromMs_) / 1000.0, stall.lateMs,
                    stall.ownMs, stall.cpuMs, stall.majorFaults,
                    stall.reconnecting ? " reconnecting" : "");
    std::fflush(stdout);
}

// Sums the chunks of every exchange the Traffic Monitor still holds; zero without a monitor.
std::size_t SoakRun::TrafficChunks() const {
    CTrafficMonitor* monitor = window_.TrafficMonitor();
    std::size_t chunks = 0;
    if (monitor)
        for (const auto& exchange : monitor->Log().Exchanges()) chunks += exchange.ChunkCount();
    return chunks;
}

// What the panes' kept history holds: the heap before and after their Clear
// buttons (the allocator's free memory handed back first, both times).
void SoakRun::MeasurePanes() {
    ::malloc_trim(0);
    // The pane sizes are read before the clears, since the clears empty them.
    heapBeforeClearKiB_ = HeapInUseKiB();
    rssBeforeClearKiB_ = ResidentKiB();
    chunksBeforeClear_ = TrafficChunks();
    if (const CTrendPane* trend = window_.TrendPane()) trendPointsEnd_ = trend->Data().Size();
    if (CTrafficMonitor* monitor = window_.TrafficMonitor())
        exchangesEnd_ = monitor->Log().Exchanges().size();
    if (CTrafficMonitor* monitor = window_.TrafficMonitor()) monitor->Clear();
    if (CTrendPane* trend = window_.TrendPane()) trend->Clear();
    // Lets queued work from the two clears run before the allocator is trimmed again and the
    // second reading is taken.
    Pump(500);
    ::malloc_trim(0);
    heapAfterClearKiB_ = HeapInUseKiB();
    rssAfterClearKiB_ = ResidentKiB();
}

void SoakRun::RunPhase(const FaultPhase& phase, qint64 endMs) {
    // Per-phase counters start from zero and boxes are counted from the present size of the box
    // list, so CheckPhase sees only this phase.
    phaseOk_ = phaseFailed_ = 0;
    phaseArms_ = 0;
    phaseBoxStart_ = boxes_.Boxes().size();
    std::printf("phase t=%.1f name=%s\n", Seconds(), phase.name.c_str());
    std::fflush(stdout);
    // Each phase begins with Auto Poll on, since a failure in the previous phase may have left it
    // off.
    ArmAutoPoll();
    qint64 nextArm = clock_.elapsed() + kRearmMs;
    while (clock_.elapsed() < endMs) {
        // Pumps in steps of at most 200 ms, never past the end of the phase.
        Pump(static_cast<int>(std::min<qint64>(200, endMs - clock_.elapsed())));
        if (clock_.elapsed() >= nextArm) {
            // The arm is skipped when 12 s or less remain, but the next check is still moved on by
            // 30 s.
            if (endMs - clock_.elapsed() > kNoRearmBeforeEndMs) ArmAutoPoll();
            nextArm += kRearmMs;
        }
    }
    // A last count, so polls ended just before the phase ends are counted in it.
    CountPolls();
}

// What the window shows at the end of a phase.
bool SoakRun::CheckPhase(const FaultPhase& phase) {
    ++phases_;
    // Any phase whose polls are not all meant to succeed counts as a fault phase.
    const bool fault = phase.polls != FaultPhase::Polls::Succeed;
    faults_ += fault ? 1 : 0;
    const std::size_t before = failures_.size();
    const QString name = QString::fromStdString(phase.name);
    const auto problem = [&](const QString& what) {
        Fail(QStringLiteral("phase %1 (%2): %3").arg(phases_).arg(name, what));
    };
    // At the end of every phase, faulted or not, pane 1 must show the port online: poll failures
    // must not take the port down.
    if (window_.StatusText(1) != OnlineText())
        problem(
            QStringLiteral("pane 1 shows '%1', not '%2'").arg(window_.StatusText(1), OnlineText()));
    const long boxes = static_cast<long>(boxes_.Boxes().size() - phaseBoxStart_);
    for (std::size_t i = phaseBoxStart_; i < boxes_.Boxes().size(); ++i)
        if (!IsPollFailureBox(boxes_.Boxes()[i]))
            problem(QStringLiteral("an unexpected box '%1': %2")
                        .arg(boxes_.Boxes()[i].caption, boxes_.Boxes()[i].text));
    // A failed poll may show at most one box, so more boxes than failed polls in a phase is a
    // problem.
    if (boxes > phaseFailed_)
        problem(QStringLiteral("%1 boxes for %2 failed polls").arg(boxes).arg(phaseFailed_));
    // Auto Poll goes off with a failed poll and stays off until it is put back.
    if (phaseOk_ + phaseFailed_ > 0 && lastPollMs_ >= lastArmMs_ &&
        window_.IsAutoPollChecked() != lastPollOk_)
        problem(QStringLiteral("Auto Poll is %1 after a %2 poll")
                    .arg(window_.IsAutoPollChecked() ? "on" : "off",
                         lastPollOk_ ? "successful" : "failed"));
    // Succeed needs at least one good poll with no failure or box, Fail needs polls that all
    // failed, and Either checks nothing more.
    switch (phase.polls) {
        case FaultPhase::Polls::Succeed:
            if (phaseOk_ == 0 || phaseFailed_ > 0 || boxes > 0)
                problem(QStringLiteral("%1 polls ok, %2 failed, %3 boxes")
                            .arg(phaseOk_)
                            .arg(phaseFailed_)
                            .arg(boxes));
            break;
        case FaultPhase::Polls::Fail:
            if (phaseOk_ > 0 || phaseFailed_ == 0)
                problem(QStringLiteral("%1 polls ok, %2 failed").arg(phaseOk_).arg(phaseFailed_));
            break;
        case FaultPhase::Polls::Either:
            break;
    }
    // The phase is good only if none of the checks above added a failure.
    const bool ok = failures_.size() == before;
    phasesOk_ += ok ? 1 : 0;
    faultsOk_ += ok && fault ? 1 : 0;
    std::printf(
        "phase-end t=%.1f name=%s polls_ok=%ld polls_failed=%ld boxes=%ld arms=%ld "
        "pane1=\"%s\" auto_poll=%d ok=%d\n",
        Seconds(), phase.name.c_str(), phaseOk_, phaseFailed_, boxes, phaseArms_,
        window_.StatusText(1).toLocal8Bit().constData(), window_.IsAutoPollChecked(), ok);
    std::fflush(stdout);
    return ok;
}

// The simulator goes (at a moment that moves through the poll period, so
// that some go in the middle of an exchange), the window must say so; the
// next one comes back on the same link, the window must re-open the port
// and hold as many descriptors as before the first went.
bool SoakRun::Reconnect(const FaultPhase& next) {
    ++reconnects_;
    // Stalls during the reconnection are kept in their own totals; the scoped object clears the
    // flag on every return path below.
    stalls_.SetReconnecting(true);
    const struct Steady {
        StallMeter& stalls;
        ~Steady() { stalls.SetReconnecting(false); }
    } steady{stalls_};
    const std::size_t before = failures_.size();
    // The baseline for descriptors and objects is taken once, at the first reconnection, while the
    // first simulator is still serving.
    if (fdStart_ < 0) {
        fdStart_ = DescriptorsBesideWorkers();
        objectsStart_ = LiveObjects();
        std::fprintf(stderr, "descriptors at the start:\n%s", DescribeDescriptors().c_str());
    }
    const auto problem = [&](const QString& what) {
        Fail(QStringLiteral("reconnection %1: %2").arg(reconnects_).arg(what));
    };
    // The stop moves through a 5 s cycle: 1700, 3400, 100, 1800 ms for reconnections 1 to 4.
    const int offsetMs = static_cast<int>((reconnects_ * 1700) % 5000);
    QTimer::singleShot(offsetMs, this, [this] { sim_.Stop(); });
    QElapsedTimer gone;
    gone.start();
    // The wait covers the delay before the stop plus its bound; a simulator that will not stop is
    // killed so the run can go on.
    if (!WaitUntil([this] { return sim_.Reap(); }, offsetMs + kGoneWithinMs)) {
        problem(QStringLiteral("the simulator did not stop"));
        sim_.StopAndWait(1000);
    }
    const qint64 stoppedMs = gone.elapsed();
    // The bound for the offline text starts only once the simulator has gone.
    if (!WaitUntil([this] { return window_.StatusText(1) == OfflineText(); }, kGoneWithinMs))
        problem(QStringLiteral("pane 1 shows '%1', not '%2'")
                    .arg(window_.StatusText(1), OfflineText()));
    const qint64 offlineMs = gone.elapsed() - stoppedMs;
    Pump(kAwayMs);
    // A simulator that cannot start, or whose link never appears within 3 s, ends the schedule.
    if (!sim_.Start(next.simArguments) || !WaitUntil([this] { return sim_.Serving(); }, 3000)) {
        problem(QStringLiteral("the simulator did not start"));
        return false;
    }
    QElapsedTimer back;
    back.start();
    // Time to online is counted from the moment the new simulator serves.
    if (!WaitUntil([this] { return window_.StatusText(1) == OnlineText(); }, kBackWithinMs))
        problem(
            QStringLiteral("pane 1 shows '%1', not '%2'").arg(window_.StatusText(1), OnlineText()));
    const qint64 onlineMs = back.elapsed();
    Pump(kSettleMs);
    // After settling, the window must hold exactly as many descriptors as at the baseline; the
    // listing goes to standard error for comparison.
    const int fds = DescriptorsBesideWorkers();
    if (fds != fdStart_) {
        ++fdMismatches_;
        problem(QStringLiteral("%1 descriptors open, %2 at the start").arg(fds).arg(fdStart_));
        std::fprintf(stderr, "%s", DescribeDescriptors().c_str());
    }
    const long objects = LiveObjects();
    // Only the highest object count at any reconnection is kept; Judge compares it with the
    // baseline.
    objectsMaxAtReconnect_ = std::max(objectsMaxAtReconnect_, objects);
    const bool ok = failures_.size() == before;
    reconnectsOk_ += ok ? 1 : 0;
    std::printf(
        "reconnect t=%.1f n=%ld offline_after_ms=%lld online_after_ms=%lld fds=%d "
        "objects=%ld ok=%d\n",
        Seconds(), reconnects_, static_cast<long long>(offlineMs), static_cast<long long>(onlineMs),
        fds, objects, ok);
    std::fflush(stdout);
    // True even when checks failed, since the next simulator is running and the schedule can go
    // on.
    return true;
}

bool SoakRun::Run() {
    clock_.start();
    if (!Prepare()) return false;
    // From here on: opening the window and its panes is not what is soaked.
    stalls_.Start();
    stallsFromMs_ = clock_.elapsed();
    // A first sample is taken at once, so the memory figures have a start before the first timer
    // fires.
    TakeSample();
    sampleTimer_.start(options_.sampleSeconds * 1000);
    pollCountTimer_.start(500);
    const std::vector<FaultPhase> schedule = FaultSchedule();
    const qint64 totalMs = static_cast<qint64>(options_.seconds) * 1000;
    for (std::size_t i = 0;; ++i) {
        const FaultPhase& phase = schedule[i % schedule.size()];
        // Each phase lasts phaseSeconds but never past the total, so the last one may be short.
        const qint64 endMs =
            std::min(clock_.elapsed() + static_cast<qint64>(options_.phaseSeconds) * 1000, totalMs);
        RunPhase(phase, endMs);
        CheckPhase(phase);
        // A reconnection and a phase that sees at least one poll.
        if (clock_.elapsed() + 12'000 > totalMs) break;
        // The reconnection starts the simulator with the options of the phase that follows.
        if (!Reconnect(schedule[(i + 1) % schedule.size()])) break;
    }
    // The rest of the time, as the last phase.
    while (clock_.elapsed() < totalMs) Pump(200);
    // A last sample at the end, which Judge uses for the final descriptor count.
    TakeSample();
    sampleTimer_.stop();
    pollCountTimer_.stop();
    stalls_.Stop();
    // Judged before MeasurePanes, so the clearing of the panes does not enter the judged figures.
    Judge();
    MeasurePanes();
    return failures_.empty();
}

void SoakRun::Judge() {
    const StallMeter::Figures& stalls = stalls_.Total();
    // Each limit is checked only when it is not negative; the CPU one uses the longest CPU time of
    // any tick over the whole run.
    if (options_.stallLimitMs >= 0 && stalls.longestCpuMs > options_.stallLimitMs)
        Fail(QStringLiteral("the loop was held %1 ms on the CPU, limit %2 ms")
                 .arg(stalls.longestCpuMs, 0, 'f', 1)
                 .arg(options_.stallLimitMs));
    if (options_.ownStallLimitMs >= 0 && stalls.longestOwnMs > options_.ownStallLimitMs)
        Fail(QStringLiteral("a stall of %1 ms (own), limit %2 ms")
                 .arg(stalls.longestOwnMs, 0, 'f', 1)
                 .arg(options_.ownStallLimitMs));
    if (options_.wallStallLimitMs >= 0 && stalls.longestMs > options_.wallStallLimitMs)
        Fail(QStringLiteral("a stall of %1 ms, limit %2 ms")
                 .arg(stalls.longestMs, 0, 'f', 1)
                 .arg(options_.wallStallLimitMs));
    const Memory memory = MemoryFigures();
    if (options_.rssSlopeLimitKiBPerH >= 0 && memory.slopeKiBPerH > options_.rssSlopeLimitKiBPerH)
        Fail(QStringLiteral("resident memory grows %1 KiB an hour after the warm-up, limit %2")
                 .arg(memory.slopeKiBPerH, 0, 'f', 0)
                 .arg(options_.rssSlopeLimitKiBPerH));
    if (options_.rssGrowthLimitKiB >= 0 &&
        static_cast<double>(memory.growthKiB) > options_.rssGrowthLimitKiB)
        Fail(QStringLiteral("resident memory grew %1 KiB after the warm-up, limit %2")
                 .arg(memory.growthKiB)
                 .arg(options_.rssGrowthLimitKiB));
    // Compared only if a reconnection set the baseline.
    if (fdStart_ >= 0 && samples_.back().fds != fdStart_)
        Fail(QStringLiteral("%1 descriptors open at the end, %2 at the start")
                 .arg(samples_.back().fds)
                 .arg(fdStart_));
    // The growth limit is in objects over the count at the first reconnection.
    if (objectsStart_ >= 0 && objectsMaxAtReconnect_ - objectsStart_ > options_.objectGrowthLimit)
        Fail(QStringLiteral("%1 objects alive at a reconnection, %2 at the start")
                 .arg(objectsMaxAtReconnect_)
                 .arg(objectsStart_));
    if (boxes_.Nested() > 0)
        Fail(QStringLiteral("%1 boxes opened over another").arg(boxes_.Nested()));
    // Each box follows a failed poll, which turns Auto Poll off until it is put on again, so there
    // cannot be more boxes than arms.
    if (static_cast<long>(boxes_.Boxes().size()) > arms_)
        Fail(QStringLiteral("%1 boxes for %2 times Auto Poll was put on")
                 .arg(boxes_.Boxes().size())
                 .arg(arms_));
    const CTrafficMonitor* monitor = window_.TrafficMonitor();
    if (monitor) {
        auto& log = const_cast<CTrafficMonitor*>(monitor)->Log();
        // The Traffic Monitor must never hold more exchanges than its stated capacity.
        if (log.Exchanges().size() > log.Capacity())
            Fail(QStringLiteral("the Traffic Monitor holds %1 exchanges, more than its %2")
                     .arg(log.Exchanges().size())
                     .arg(log.Capacity()));
    }
    // A run of 30 s or more with no reconnection means the schedule never took the device away.
    if (reconnects_ == 0 && options_.seconds >= 30)
        Fail(QStringLiteral("the pseudo-terminal never went away"));
}

SoakRun::Memory SoakRun::MemoryFigures() const {
    Memory memory;
    // With no samples every figure keeps its default of -1 or 0.
    if (samples_.empty()) return memory;
    std::vector<std::pair<double, double>> warm;
    std::vector<std::pair<double, double>> warmHeap;
    for (const Sample& s : samples_) {
        memory.maxKiB = std::max(memory.maxKiB, s.rssKiB);
        // The maximum covers every sample, but slopes and growth only those from the end of the
        // warm-up on.
        if (s.t < options_.warmupSeconds) continue;
        // Time is in hours, so the slopes come out in KiB per hour.
        warm.emplace_back(s.t / 3600.0, static_cast<double>(s.rssKiB));
        warmHeap.emplace_back(s.t / 3600.0, static_cast<double>(s.heapKiB));
    }
    memory.startKiB = samples_.front().rssKiB;
    memory.endKiB = samples_.back().rssKiB;
    // Without a sample past the warm-up, growth and slopes stay zero.
    if (!warm.empty()) {
        memory.warmKiB = static_cast<long>(warm.front().second);
        memory.growthKiB = memory.endKiB - memory.warmKiB;
        memory.slopeKiBPerH = Slope(warm);
        memory.heapWarmKiB = static_cast<long>(warmHeap.front().second);
        memory.heapEndKiB = samples_.back().heapKiB;
        memory.heapSlopeKiBPerH = Slope(warmHeap);
    }
    return memory;
}

std::string SoakRun::Figures() const {
    // Totals exclude the reconnection stalls, which are printed separately.
    const StallMeter::Figures& stalls = stalls_.Total();
    const Memory memory = MemoryFigures();
    long timersMax = 0, objectsMax = 0;
    for (const Sample& s : samples_) {
        timersMax = std::max(timersMax, s.timers);
        objectsMax = std::max(objectsMax, s.objects);
    }
    // Without samples the first and last figures are defaults of -1.
    const Sample first = samples_.empty() ? Sample{} : samples_.front();
    const Sample last = samples_.empty() ? Sample{} : samples_.back();
    CTrafficMonitor* monitor = window_.TrafficMonitor();
    char text[2048];
    std::snprintf(
        text, sizeof text,
        "result=%s minutes=%.1f samples=%zu polls_ok=%ld polls_failed=%ld boxes=%zu "
        "boxes_max_per_min=%ld boxes_nested=%ld auto_poll_arms=%ld phases=%ld phases_ok=%ld "
        "faults=%ld faults_ok=%ld reconnects=%ld reconnects_ok=%ld fd_start=%d fd_end=%d "
        "fd_mismatches=%d rss_start_kib=%ld rss_warm_kib=%ld rss_end_kib=%ld rss_max_kib=%ld "
        "rss_growth_kib=%ld rss_slope_kib_per_h=%.0f heap_warm_kib=%ld heap_end_kib=%ld "
        "heap_slope_kib_per_h=%.0f objects_start=%ld objects_end=%ld "
        "objects_max=%ld timers_start=%ld timers_end=%ld timers_max=%ld stall_max_ms=%.1f "
        "stall_own_max_ms=%.1f stall_cpu_max_ms=%.1f stall_limit_ms=%.0f stalls_over_limit=%ld "
        "stalls_own_over_15ms=%ld run_queue_seen=%d "
        "stall_reconnect_max_ms=%.1f stall_reconnect_own_max_ms=%.1f "
        "stall_reconnect_cpu_max_ms=%.1f "
        "trend_points=%zu traffic_exchanges=%zu traffic_capacity=%zu traffic_chunks=%zu "
        "heap_trimmed_kib=%ld heap_panes_cleared_kib=%ld rss_trimmed_kib=%ld "
        "rss_panes_cleared_kib=%ld failures=%zu",
        failures_.empty() ? "pass" : "fail", last.t / 60.0, samples_.size(), pollsOk_, pollsFailed_,
        boxes_.Boxes().size(), boxes_.MostInAMinute(), boxes_.Nested(), arms_, phases_, phasesOk_,
        faults_, faultsOk_, reconnects_, reconnectsOk_, fdStart_, last.fds, fdMismatches_,
        memory.startKiB, memory.warmKiB, memory.endKiB, memory.maxKiB, memory.growthKiB,
        memory.slopeKiBPerH, memory.heapWarmKiB, memory.heapEndKiB, memory.heapSlopeKiBPerH,
        objectsStart_ >= 0 ? objectsStart_ : first.objects, last.objects, objectsMax, first.timers,
        last.timers, timersMax, stalls.longestMs, stalls.longestOwnMs, stalls.longestCpuMs,
        options_.stallLimitMs, stalls.over, stalls.ownOver15, stalls_.SeesRunQueue() ? 1 : 0,
        stalls_.Reconnecting().longestMs, stalls_.Reconnecting().longestOwnMs,
        stalls_.Reconnecting().longestCpuMs, trendPointsEnd_, exchangesEnd_,
        monitor ? monitor->Log().Capacity() : 0, chunksBeforeClear_, heapBeforeClearKiB_,
        heapAfterClearKiB_, rssBeforeClearKiB_, rssAfterClearKiB_, failures_.size());
    return text;
}

}  // namespace soak
