#pragma once
// What the main-window tests share: a settings store of their own, a fixed
// list of ports, an opener that can refuse a port as busy, recorded boxes,
// and a window on virtual time joined to a simulated instrument.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/CSettingsKey.h"
#include "app/CVantrelDlg.h"
#include "serial/PortCatalog.h"
#include "ui/Services.h"
#include "app/pages/CPageView.h"
#include "dialogs/CIdDialog.h"
#include "platform/SettingsStore.h"
#include "serial/PumpMessages.h"
#include "sim/InstrumentFactory.h"
#include "sim/SimulatedLine.h"

namespace apptest {

using namespace std::chrono_literals;

// Points the user's settings store at an empty temporary folder.
class ScratchSettings {
public:
    ScratchSettings() {
        previous_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit().constData(), 1);
        vantrel::SettingsStore::ResetUser();
    }
    ~ScratchSettings() {
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
        vantrel::SettingsStore::ResetUser();
    }
    static CSettingsKey Key() {
        CSettingsKey key;
        key.SetRootKey(CSettingsKey::CurrentUser);
        key.SetKey("Software\\Vantrel\\", true);
        return key;
    }
    static void WriteRaw(const std::string& name, vantrel::SettingsStore::Bytes bytes) {
        vantrel::SettingsStore::User().writeValue("HKEY_CURRENT_USER\\Software\\Vantrel", name,
                                                  bytes);
    }

private:
    QTemporaryDir dir_;
    std::string previous_;
};

class FakePorts final : public PortCatalog {
public:
    std::vector<std::uint32_t> ports;
    std::vector<std::string> assigned;
    std::vector<std::uint32_t> List() override { return ports; }
    std::string PathOf(int port) override { return "/dev/fake" + std::to_string(port); }
    int AssignPath(const std::string& path) override {
        assigned.push_back(path);
        // A listed device keeps its number.
        for (std::uint32_t port : ports)
            if (PathOf(static_cast<int>(port)) == path) return static_cast<int>(port);
        const auto n = static_cast<std::uint32_t>(100 + assigned.size());
        ports.push_back(n);
        return static_cast<int>(n);
    }
};

// Every port is the simulated instrument, except the ones another program
// "holds".
class FakeOpener final : public vantrel::LineOpener {
public:
    explicit FakeOpener(vantrel::Clock& clock) : sim(clock, nullptr) {}
    vantrel::SimulatedLineOpener sim;
    std::set<int> held;
    std::vector<int> opened;  // port numbers, in order of the attempts
    std::unique_ptr<vantrel::SerialLine> open(int port, int& err) override {
        opened.push_back(port);
        if (held.count(port)) {
            err = EBUSY;
            return nullptr;
        }
        return sim.open(port, err);
    }
};

// Answers "v\r" with a fixed reply.
class FixedReply final : public vantrel::sim::LineInstrument {
public:
    explicit FixedReply(std::string reply) : reply_(std::move(reply)) {}

protected:
    std::string handleCommand(const std::string& command, vantrel::Duration) override {
        return command == "v" ? reply_ : std::string();
    }

private:
    std::string reply_;
};

struct Traffic {
    TapDirection direction;
    std::string bytes;
    vantrel::Duration at;
};

class MainWindowTest : public ::testing::Test {
protected:
    ScratchSettings settings;
    vantrel::VirtualClock clock;
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>(clock);
    std::shared_ptr<FakePorts> ports = std::make_shared<FakePorts>();
    RecordingMessageService messages;
    RecordingShellService shell;
    std::unique_ptr<CVantrelDlg> window;
    std::vector<Traffic> traffic;
    // Runs on the first byte received while set (then clears itself): the
    // place to act "from inside a read".
    std::function<void()> onFirstReply;

    void SetUp() override {
        ports->ports = {1, 3, 4};
        SetMessageService(&messages);
        SetShellService(&shell);
        vantrel::SetPumpMessagesHook([] { QCoreApplication::processEvents(); });
        UseInstrument("alder");
    }
    void TearDown() override {
        window.reset();
        vantrel::SetPumpMessagesHook(nullptr);
        SetMessageService(nullptr);
        SetShellService(nullptr);
    }

    void UseInstrument(const std::string& model) {
        opener->sim.setInstrument(vantrel::sim::MakeInstrument(model));
    }
    void UseInstrument(std::shared_ptr<vantrel::sim::Instrument> instrument) {
        opener->sim.setInstrument(std::move(instrument));
    }

    MainWindowEnvironment Environment() {
        MainWindowEnvironment env;
        env.clock = &clock;
        env.opener = opener;
        env.ports = ports;
        return env;
    }

    CVantrelDlg& Start(MainWindowEnvironment env) {
        window = std::make_unique<CVantrelDlg>(std::move(env));
        window->OnInitDialog();
        window->Port().SetTap([this](TapDirection d, std::string_view bytes, vantrel::Duration at) {
            traffic.push_back({d, std::string(bytes), at});
            if (d == TapDirection::Received && onFirstReply) {
                auto action = std::move(onFirstReply);
                onFirstReply = nullptr;
                action();
            }
        });
        return *window;
    }
    CVantrelDlg& Start() { return Start(Environment()); }

    void Select(Model model) { window->OnCommand(InfoOf(model).command); }

    std::string Sent() const {
        std::string all;
        for (const auto& t : traffic)
            if (t.direction == TapDirection::Sent) all += t.bytes;
        return all;
    }
    vantrel::Duration LastReceivedAt() const {
        for (auto it = traffic.rbegin(); it != traffic.rend(); ++it)
            if (it->direction == TapDirection::Received) return it->at;
        return vantrel::Duration{-1};
    }
    QString Element(const char* id) const { return window->Page().ElementText(id); }
    void CheckAutoPoll(bool on) { window->Page().SetChecked("CheckboxAutoPoll", on); }
};

// Runs `action` on the modal dialog of type T as soon as it is up and no
// exchange is running in it.
template <class T>
void WhenModalOpens(CSerialPort& port, std::function<void(T&)> action) {
    auto* poller = new QTimer;
    poller->setInterval(0);
    QObject::connect(poller, &QTimer::timeout, [poller, &port, action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || port.InExchange()) return;
        poller->stop();
        poller->deleteLater();
        action(*dialog);
    });
    poller->start();
}

// The energy meter page's ProtocolSelect rows.
constexpr int kN2Option = 1;
constexpr int kBacnetOption = 3;
constexpr int kModbusOption = 4;

// A dialog's list set to `row` as a user's choice sets it.
inline void ChooseRow(CIdDialog& dialog, int listId, int row) {
    auto* list = dialog.ControlAs<QComboBox>(listId);
    list->setCurrentIndex(row);
    emit list->activated(row);
}
inline void ClickOn(CIdDialog& dialog, int id) {
    dialog.ControlAs<QAbstractButton>(id)->click();
}

}  // namespace apptest
