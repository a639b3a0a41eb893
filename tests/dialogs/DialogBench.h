#pragma once
// A parameter dialog's surroundings for tests: a simulated instrument on a
// serial port running on virtual time, a main window that lends the port,
// and a message recorder that answers every box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "serial/CSerialPort.h"
#include "sim/testing/SimulatedPort.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

class FakeMainWindow : public MainWindowLink {
public:
    explicit FakeMainWindow(CSerialPort& port) : port_(port) {}
    QWidget* Widget() override { return nullptr; }
    DriverContext MakeDriverContext() override {
        DriverContext context;
        context.port = &port_;
        return context;
    }
    bool IsDeviceProtocol(char) override { return false; }

private:
    CSerialPort& port_;
};

// The dialog's simulator on the shared rig, at its model's line speed.
template <class Simulator>
struct DialogBench {
    std::shared_ptr<Simulator> instrument = std::make_shared<Simulator>();
    vantrel::testing::SimulatedPort rig{Simulator::kModel, instrument};
    vantrel::VirtualClock& clock = rig.clock;
    CSerialPort& port = rig.port;
    FakeMainWindow main{port};
    RecordingMessageService messages;
    std::string& sent = rig.sent;  // every byte the program wrote
    // Called for every write, after `sent` has grown.
    std::function<void()>& onSend = rig.onSend;

    DialogBench() { SetMessageService(&messages); }
    ~DialogBench() { SetMessageService(nullptr); }

    // Shows the dialog and lets its first Refresh run.
    template <class Dialog>
    static void Open(Dialog& dialog) {
        dialog.show();
        for (int i = 0; i < 1000 && !dialog.IsSetUp(); ++i) QCoreApplication::processEvents();
    }

    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const auto& box : messages.boxes) texts.push_back(box.text);
        return texts;
    }
};

inline const QString kCommError =
    QStringLiteral("Error Communicating to Module, Check Serial and Power Cables");
inline const QString kLoadComplete = QStringLiteral(
    "Parameters have been loaded. Press OK to check that values are as expected, then press "
    "EXIT to return to the main screen.");

// A test of one parameter dialog against its simulator.
template <class Dialog, class Simulator>
struct DialogTestBase : ::testing::Test {
    DialogBench<Simulator> bench;
    std::unique_ptr<Dialog> dialog;

    // Opens the dialog, lets its first Refresh run, and forgets what it sent.
    void OpenDialog() {
        dialog = std::make_unique<Dialog>(bench.main, "Idle", "Online");
        DialogBench<Simulator>::Open(*dialog);
        bench.sent.clear();
    }
    void Click(int id) { dialog->template ControlAs<QAbstractButton>(id)->click(); }
    // Picks a row as the user does, so the dialog's handler runs.
    void Choose(int listId, int row) {
        auto* list = dialog->template ControlAs<QComboBox>(listId);
        list->setCurrentIndex(row);
        emit list->activated(row);
    }
    // The write's commands, without the read-back.
    std::string Written() const { return bench.sent.substr(0, bench.sent.rfind("v\r")); }
};
