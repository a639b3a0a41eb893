// The device behind the port goes and comes back under the same path (a
// link the test controls, as udev keeps /dev/serial/by-id): pane 1 follows
// at once, the port re-opens by itself and the next poll succeeds. Real
// pseudo-terminals served by the simulator, so real time.
#include <QThread>
#include <chrono>
#include <filesystem>

#include "AppTestSupport.h"
#include "platform/PosixSerialLine.h"
#include "sim/PtyServer.h"

using namespace apptest;

namespace {

namespace fs = std::filesystem;

// Port 1 is the link; the folder it lives in is the one to watch.
class LinkPorts final : public PortCatalog {
public:
    explicit LinkPorts(std::string link) : link_(std::move(link)) {}
    std::vector<std::uint32_t> List() override { return {1}; }
    std::string PathOf(int port) override { return port == 1 ? link_ : std::string(); }
    int AssignPath(const std::string&) override { return -1; }
    std::vector<std::string> DeviceFolders() override {
        return {fs::path(link_).parent_path().string()};
    }

private:
    std::string link_;
};

class PathOpener final : public vantrel::LineOpener {
public:
    explicit PathOpener(std::shared_ptr<PortCatalog> ports) : ports_(std::move(ports)) {}
    std::unique_ptr<vantrel::SerialLine> open(int port, int& err) override {
        return vantrel::PosixSerialLine::Open(ports_->PathOf(port), err);
    }

private:
    std::shared_ptr<PortCatalog> ports_;
};

class ReconnectTest : public MainWindowTest {
protected:
    QTemporaryDir dir;
    std::string link = dir.filePath("usb-Vantrel_Adapter-if00-port0").toStdString();
    std::shared_ptr<LinkPorts> linkPorts = std::make_shared<LinkPorts>(link);

    std::unique_ptr<vantrel::sim::PtyServer> Serve() {
        // At the line's real speed, so that a reply takes long enough to be
        // cut off part way.
        auto server = std::make_unique<vantrel::sim::PtyServer>(
            vantrel::sim::MakeInstrument("alder"), InfoOf(Model::Alder).baud);
        EXPECT_EQ(server->start(), 0);
        return server;
    }
    void LinkTo(const vantrel::sim::PtyServer& server) {
        std::error_code ec;
        fs::remove(link, ec);
        fs::create_symlink(server.slavePath(), link);
    }
    CVantrelDlg& StartOnLink() {
        MainWindowEnvironment env;  // the system clock: the far end runs in real time
        env.ports = linkPorts;
        env.opener = std::make_shared<PathOpener>(linkPorts);
        return Start(std::move(env));
    }
    // Runs the window's events until `done`; false after `limit`, which only
    // bounds a test that would otherwise hang: the watcher hears of the
    // change at once.
    static bool Within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        return true;
    }
    const QString online = QStringLiteral("Online - COM1: @ 1200bps");
    static constexpr std::chrono::seconds kPatience{10};
};

TEST_F(ReconnectTest, HangUpMidPollThenTheSamePathBackReopensByItself) {
    auto first = Serve();
    LinkTo(*first);
    CVantrelDlg& w = StartOnLink();
    ASSERT_EQ(w.StatusText(1), online);

    // The far end goes while its reply is coming in: the reply is cut, the
    // second attempt finds the port closed, one box.
    onFirstReply = [&] { first->stop(); };
    w.OnPollButton();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Communication Error, Check Cables & Try Again");
    EXPECT_EQ(w.StatusText(1), QString::fromStdString("Offline - " + link));
    EXPECT_FALSE(w.IsOnline());
    EXPECT_FALSE(w.Port().IsOpen());

    // A new device under the same stable name.
    auto second = Serve();
    LinkTo(*second);
    EXPECT_TRUE(Within(kPatience, [&] { return w.StatusText(1) == online; }))
        << w.StatusText(1).toStdString();
    EXPECT_TRUE(w.IsOnline());

    traffic.clear();
    w.OnPollButton();
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(Element("FlowRate"), "---");
    EXPECT_EQ(Sent(), "v\r");
}

TEST_F(ReconnectTest, LinkGoneWhileIdleSaysOfflineAtOnceAndItsReturnReopens) {
    auto server = Serve();
    LinkTo(*server);
    CVantrelDlg& w = StartOnLink();
    ASSERT_EQ(w.StatusText(1), online);

    fs::remove(link);
    const QString offline = QString::fromStdString("Offline - " + link);
    EXPECT_TRUE(Within(kPatience, [&] { return w.StatusText(1) == offline; }));
    EXPECT_FALSE(w.Port().IsOpen());
    // Nothing waits on the missing device: the automatic poll fails at once.
    CheckAutoPoll(true);
    traffic.clear();
    w.OnTimer();
    EXPECT_TRUE(traffic.empty());
    ASSERT_EQ(messages.boxes.size(), 1u);

    LinkTo(*server);
    EXPECT_TRUE(Within(kPatience, [&] { return w.StatusText(1) == online; }))
        << w.StatusText(1).toStdString();
    w.OnPollButton();
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(Element("FlowRate"), "---");
}

}  // namespace
