// Bytes written to a real pseudo-terminal reach the other end whole and in
// order, however closely the writes follow each other, however the peer
// reads and whatever runs beside: the kernel hands them to the peer a moment
// after write() has returned, and nothing the port does next (the next
// write, a purge, a close) may throw them away. Real time: every wait is for
// a condition, with a generous bound.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include "devices/CEskarSensorDevice.h"
#include "devices/ModelTable.h"
#include "platform/SystemErrorText.h"
#include "serial/CSerialPort.h"
#include "sim/PtyServer.h"
#include "sim/models/EskarSimulators.h"
#include "tests/devices/EskarSettingsCheck.h"
#include "tests/platform/PtyTestSupport.h"

using namespace std::chrono_literals;
using vantrel::testing::PtyPair;
using vantrel::testing::ScratchEnvironment;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kPort = 13;

// Keeps one core busy while it lives, so the kernel's hand-over to the peer
// competes for time as it does on a loaded machine.
class BusyThread {
public:
    BusyThread()
        : thread_([this] {
              volatile unsigned long spins = 0;
              while (!stop_.load(std::memory_order_relaxed)) spins = spins + 1;
          }) {}
    ~BusyThread() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Reads the pty master on its own thread: at once and in large reads, or a
// few bytes at a time with a pause between. It stops once it has `expected`
// bytes, or when the writer is done and nothing more has come for 5 s (bytes
// were lost), or after a minute.
class Peer {
public:
    Peer(int master, bool slow, std::size_t expected)
        : thread_([this, master, slow, expected] { Read(master, slow, expected); }) {}
    ~Peer() {
        writerDone_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Everything it read, once it has stopped.
    std::string Collected() {
        writerDone_ = true;
        thread_.join();
        return collected_;
    }

private:
    void Read(int master, bool slow, std::size_t expected) {
        const auto giveUp = SteadyClock::now() + 60s;
        auto lastByte = SteadyClock::now();
        char buf[4096];
        while (collected_.size() < expected && SteadyClock::now() < giveUp) {
            if (writerDone_ && SteadyClock::now() - lastByte > 5s) break;
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::read(master, buf, slow ? 3 : sizeof buf);
            if (n <= 0) continue;
            collected_.append(buf, static_cast<std::size_t>(n));
            lastByte = SteadyClock::now();
            if (slow) std::this_thread::sleep_for(200us);
        }
    }

    std::atomic<bool> writerDone_{false};
    std::string collected_;
    std::thread thread_;
};

struct PtyWrites : ::testing::Test {
    ScratchEnvironment env{"pty-writes"};
    PtyPair pty;
    BusyThread busy;

    void SetUp() override {
        ASSERT_FALSE(pty.path.empty());
        env.setPorts(std::to_string(kPort) + "=" + pty.path);
    }
    void Open(CSerialPort& port) {
        port.SetPortNumber(kPort);
        port.SetBaudRate(9600);
        ASSERT_EQ(port.Open(), 0) << vantrel::SystemErrorText(port.LastOpenError());
    }
    // At most `count` bytes from the master, waiting up to 10 s for them.
    std::string Take(std::size_t count) const {
        std::string out;
        const auto giveUp = SteadyClock::now() + 10s;
        while (out.size() < count && SteadyClock::now() < giveUp) {
            std::string more = pty.received(50ms);
            out += more;
        }
        return out;
    }
};

TEST_F(PtyWrites, BackToBackWritesArriveWholeAndInOrder) {
    struct Case {
        const char* what;
        bool slowPeer;
        std::initializer_list<std::size_t> sizes;
    } cases[] = {
        {"one byte each, prompt peer", false, {1}},
        {"one byte each, slow peer", true, {1}},
        {"short writes, prompt peer", false, {2, 1, 5, 3, 1, 7}},
        {"short writes, slow peer", true, {2, 1, 5, 3, 1, 7}},
    };
    constexpr std::size_t kBytes = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSerialPort port;
        Open(port);
        Peer peer(pty.master, c.slowPeer, kBytes);
        std::string sent;
        for (std::size_t i = 0; sent.size() < kBytes; ++i) {
            const std::size_t size =
                std::min(*(c.sizes.begin() + i % c.sizes.size()), kBytes - sent.size());
            std::string piece;
            for (std::size_t k = 0; k < size; ++k)
                piece += static_cast<char>('!' + (sent.size() + k) % 90);
            std::size_t length = piece.size();
            ASSERT_EQ(port.Write(piece.data(), length), 0);
            ASSERT_EQ(length, piece.size());
            sent += piece;
        }
        const std::string arrived = peer.Collected();
        EXPECT_EQ(arrived.size(), sent.size());
        EXPECT_TRUE(arrived == sent) << "the bytes arrived out of order or changed";
    }
}

// The last command before a close (a clear, a new address) goes out as
// separate one-byte writes, as the Eskar sensor's do, and the port closes at
// once: the command still arrives whole, whether the port is closed or
// simply destroyed.
TEST_F(PtyWrites, ACommandFollowedAtOnceByACloseArrivesWhole) {
    const std::string command = "\xFF\x5A\x3CR\r";
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        {
            CSerialPort port;
            Open(port);
            for (const char c : command) {
                std::size_t one = 1;
                ASSERT_EQ(port.Write(&c, one), 0);
            }
            if (run % 2 == 0) port.Close();
        }
        const std::string arrived = Take(command.size());
        ASSERT_EQ(arrived, command);
    }
}

// The sensor with keyed firmware on a real pty, with the simulator on its
// own thread as the far end: every write and the clear keep their key.
TEST(PtyEskarSensor, EveryWriteAndTheClearReachTheSensorWithTheirKey) {
    ScratchEnvironment env{"pty-eskar"};
    BusyThread busy;
    auto sensor = std::make_shared<vantrel::sim::EskarSensorSimulator>();
    ASSERT_EQ(sensor->version, "1.13");
    vantrel::sim::PtyServer server(sensor);
    ASSERT_EQ(server.start(), 0);
    env.setPorts(std::to_string(kPort) + "=" + server.slavePath());
    CSerialPort port;
    port.SetPortNumber(kPort);
    port.SetBaudRate(InfoOf(Model::Eskar).baud);
    ASSERT_EQ(port.Open(), 0) << vantrel::SystemErrorText(port.LastOpenError());
    DriverContext context;
    context.port = &port;
    CEskarSensorDevice device(context);

    EskarSensorRecord read;
    ASSERT_EQ(device.ReadAll(read), 0);
    ASSERT_GT(read.TotalVolume, 1000.0);
    const EskarSensorRecord wanted = devtest::ChangedEskarSettings(read, 0);
    device.WriteParameters(wanted);
    device.ClearTotals();
    port.Close();

    ASSERT_EQ(port.Open(), 0);
    EskarSensorRecord held;
    ASSERT_EQ(device.ReadAll(held), 0);
    devtest::ExpectEskarSettingsHeld(wanted, held);
    EXPECT_LT(held.TotalVolume, 100.0);
    port.Close();
    // The read-back came after every command, so the simulator has seen
    // them all; its thread is stopped before its count is looked at.
    server.stop();
    EXPECT_EQ(sensor->ignoredWrites, 0);
}

}  // namespace
