// Comm Settings while a device comes or goes: the list follows at once,
// keeping the chosen entry.
#include <QComboBox>
#include <QFile>
#include <QThread>
#include <chrono>

#include "AppTestSupport.h"
#include "serial/CCommDialog.h"

using namespace apptest;

namespace {

// The fixed list, with its devices appearing in a folder the test owns.
class FolderPorts final : public PortCatalog {
public:
    // List, PathOf and AssignPath pass through to the fake, which the test edits. DeviceFolders
    // names the temporary folder, where creating or removing a file plays a device coming or
    // going.
    FakePorts fake;
    std::string folder;
    std::vector<std::uint32_t> List() override { return fake.List(); }
    std::string PathOf(int port) override { return fake.PathOf(port); }
    int AssignPath(const std::string& path) override { return fake.AssignPath(path); }
    std::vector<std::string> DeviceFolders() override { return {folder}; }
};

// Pumps the event loop in slices of at most 5 ms, with 2 ms pauses, until done() holds. It returns
// false once 5 seconds pass.
bool EventsUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

TEST(CommDialogRefresh, ListFollowsDevicesThatComeAndGoWhileOpen) {
    QTemporaryDir dir;
    FolderPorts ports;
    ports.folder = dir.path().toStdString();
    ports.fake.ports = {1, 3};
    CCommDialog dialog(ports, 3);
    ASSERT_EQ(dialog.PortList()->count(), 2);

    // The fake list changes before the file appears, so the refresh that the file triggers sees
    // Comm 5.
    ports.fake.ports = {1, 3, 5};
    QFile node(dir.filePath("ttyUSB0"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    ASSERT_TRUE(EventsUntil([&] { return dialog.PortList()->count() == 3; }));
    EXPECT_EQ(dialog.PortList()->itemText(2), "Comm 5");
    // The refresh keeps the chosen port 3 selected instead of resetting the selection.
    EXPECT_EQ(dialog.SelectedPort(), 3);

    ports.fake.ports = {3};
    node.remove();
    // Only 3 is left. It was the selection, so it stays selected.
    ASSERT_TRUE(EventsUntil([&] { return dialog.PortList()->count() == 1; }));
    EXPECT_EQ(dialog.SelectedPort(), 3);
}

}  // namespace
