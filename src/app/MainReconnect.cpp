// The device behind the open port, followed through the kernel's device
// notifications: when it goes, pane 1 says so at once and the port closes,
// so no exchange waits on it; when a device comes back under the same path,
// the port re-opens at the model's speed.
#include <filesystem>

#include "app/AppTexts.h"
#include "app/CVantrelDlg.h"
#include "app/PortDeviceWatch.h"
#include "platform/TerminalDevice.h"
#include "serial/CDeviceWatch.h"

namespace {
// A node udev has just made may not be ours to open until it has set the
// permissions; a few short retries cover that.
constexpr int kRetryMs = 100;
constexpr int kRetries = 10;
}  // namespace

void CVantrelDlg::WatchOpenDevice() {
    if (IsDemo()) return;
    if (!deviceWatch_) {
        deviceWatch_ = std::make_unique<PortDeviceWatch>();
        deviceWatch_->notifier = new CDeviceWatch(this);
        connect(deviceWatch_->notifier, &CDeviceWatch::Changed, this, [this] {
            deviceWatch_->retriesLeft = kRetries;
            OnDevicesChanged();
        });
        deviceWatch_->retry.setSingleShot(true);
        connect(&deviceWatch_->retry, &QTimer::timeout, this, &CVantrelDlg::OnDevicesChanged);
    }
    PortDeviceWatch& watch = *deviceWatch_;
    watch.retry.stop();
    watch.awaitingReturn = false;
    watch.path = ports_->PathOf(portNumber_);
    watch.existed = vantrel::PortDeviceExists(watch.path);
    std::vector<std::string> folders = ports_->DeviceFolders();
    if (!watch.path.empty()) {
        // The link's folder (by-id, a pseudo-terminal's link) and the
        // folder of the device it leads to.
        namespace fs = std::filesystem;
        folders.push_back(fs::path(watch.path).parent_path().string());
        std::error_code ec;
        const fs::path device = fs::canonical(watch.path, ec);
        if (!ec) folders.push_back(device.parent_path().string());
    }
    watch.notifier->Watch(folders);
}

void CVantrelDlg::OnDevicesChanged() {
    if (!deviceWatch_ || IsDemo()) return;
    PortDeviceWatch& watch = *deviceWatch_;
    const bool exists = vantrel::PortDeviceExists(watch.path);
    if (port_.IsOpen() && !lineLost_) {
        if (!watch.existed || exists) return;
        // An exchange that runs now sees the hang-up itself; the port is
        // never closed under it.
        if (port_.InExchange()) {
            watch.retry.start(kRetryMs);
            return;
        }
        port_.Close();
        OnLineGone();
        watch.awaitingReturn = true;
        return;
    }
    if (lineLost_) watch.awaitingReturn = true;
    // Only the device of the port that was lost, not one chosen since.
    if (!watch.awaitingReturn || port_.IsOpen() || !exists ||
        ports_->PathOf(portNumber_) != watch.path)
        return;
    if (port_.InExchange()) {
        watch.retry.start(kRetryMs);
        return;
    }
    const int speed = CurrentModel() ? InfoOf(*CurrentModel()).baud : InfoOf(Model::Alder).baud;
    port_.SetPortNumber(portNumber_);
    port_.SetBaudRate(speed);
    if (port_.Open() == 0) {
        lineLost_ = false;
        online_ = 1;
        watch.existed = true;
        watch.awaitingReturn = false;
        SetStatusText(1, AppText::kOnline.arg(portNumber_).arg(speed));
        return;
    }
    if (watch.retriesLeft-- > 0) watch.retry.start(kRetryMs);
}
