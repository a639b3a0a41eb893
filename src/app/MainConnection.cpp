// Device selection and connection: the current model, its page, the port
// opened at its speed, and the variant chosen on the page.
#include <QDialog>
#include <algorithm>

#include "app/AppTexts.h"
#include "app/CVantrelDlg.h"
#include "app/pages/CPageView.h"
#include "platform/CSettingsKey.h"
#include "platform/SettingsStore.h"
#include "platform/SystemErrorText.h"
#include "serial/CCommDialog.h"
#include "sim/InstrumentFactory.h"
#include "sim/SimulatedLine.h"
#include "ui/Services.h"

namespace {
const char* const kSettingsKey = "Software\\Vantrel\\";
const QString kVariantList = QStringLiteral("ProtocolSelect");

CSettingsKey OpenSettings() {
    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    key.SetKey(kSettingsKey, true);
    return key;
}

}  // namespace

void CVantrelDlg::SelectDevice(int command, int index) {
    currentModel_ = command;
    UpdateDeviceMenu();
    SelectDemoInstrument();
    OpenPort();
    if (const auto model = CurrentModel()) page_->LoadPage(InfoOf(*model).page);
    FitToPage();
    SaveSetting("LastDevice", index);
}

void CVantrelDlg::SaveSetting(const char* name, int value) {
    if (OpenSettings().WriteInt(name, value) || settingsFailureTold_) return;
    settingsFailureTold_ = true;
    const vantrel::SettingsStore& store = vantrel::SettingsStore::User();
    Messages().Show(
        this,
        AppText::kSettingsNotSaved.arg(QString::fromStdString(store.path()),
                                       QString::fromLocal8Bit(store.saveErrorText().c_str())),
        QString(), MsgButtons::Ok, MsgIcon::Warning);
}

// The port the user chose: the command line's for this run, else CommPort.
int CVantrelDlg::ConfiguredPort() const {
    if (portOverride_) return *portOverride_;
    const CSettingsKey key = OpenSettings();
    return key.ValueExists("CommPort") ? key.ReadInt("CommPort", 1) : 1;
}

void CVantrelDlg::OpenPort() {
    port_.Close();
    lineLost_ = false;
    // What the last poll read was another connection's, maybe another
    // instrument's: the change journal takes nothing of it from now on.
    shownRecordJson_.clear();
    int port = ConfiguredPort();
    if (IsDemo()) {
        // The simulated instrument answers on any number a port can have.
        if (port < 1 || port > 255) port = 1;
    } else {
        const std::vector<std::uint32_t> ports = ports_->List();
        if (ports.empty()) {
            // Nothing to fall back to: say so instead of opening a port that
            // is not there.
            portNumber_ = port;
            online_ = 0;
            SetStatusText(1, AppText::kOffline);
            Messages().Show(this, AppText::kNoPorts, AppText::kCommErrorCaption, MsgButtons::Ok,
                            MsgIcon::Warning);
            return;
        }
        if (std::find(ports.begin(), ports.end(), static_cast<std::uint32_t>(port)) ==
            ports.end()) {
            const int first = static_cast<int>(ports.front());
            Messages().Show(this, AppText::kPortMissing.arg(port).arg(first), QString());
            port = first;
        }
    }
    const int speed = CurrentModel() ? InfoOf(*CurrentModel()).baud : InfoOf(Model::Alder).baud;
    portNumber_ = port;
    port_.SetPortNumber(port);
    port_.SetBaudRate(speed);
    if (port_.Open() == 0) {
        SetStatusText(1, AppText::kOnline.arg(port).arg(speed));
        online_ = 1;
        WatchOpenDevice();
        return;
    }
    SetStatusText(1, AppText::kOffline);
    const std::string reason =
        vantrel::SystemErrorText(port_.LastOpenError(), ports_->PathOf(port));
    Messages().Show(this, AppText::kOpenError.arg(port).arg(QString::fromStdString(reason)),
                    AppText::kCommErrorCaption, MsgButtons::Ok, MsgIcon::Warning);
    online_ = 0;
}

// Said at once, so that the failed polls that follow are not blamed on an
// instrument that still looks online.
void CVantrelDlg::OnLineGone() {
    online_ = 0;
    lineLost_ = true;
    const std::string path = IsDemo() ? std::string() : ports_->PathOf(portNumber_);
    const QString device =
        path.empty() ? QStringLiteral("COM%1:").arg(portNumber_) : QString::fromStdString(path);
    SetStatusText(1, AppText::kOfflineDevice.arg(device));
}

void CVantrelDlg::OnSetCommPort() {
    CCommDialog dialog(*ports_, portNumber_, this);
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedPort() <= 0) return;
    portNumber_ = dialog.SelectedPort();
    // OK says "this is my port": its number keeps this device in later runs,
    // also when it was named for this run only (--device).
    const std::string path = ports_->PathOf(portNumber_);
    if (!path.empty())
        if (const int kept = ports_->AssignPath(path); kept > 0) portNumber_ = kept;
    SaveSetting("CommPort", portNumber_);
    // This run uses the confirmed port also when it could not be stored.
    portOverride_ = portNumber_;
    // The user named a port: from now on it is the real one.
    LeaveDemoMode();
    if (LineBusy()) {
        deferred_.reopen = true;
        return;
    }
    OpenPort();
}

void CVantrelDlg::SelectDemoInstrument() {
    if (!demoOpener_) return;
    // The simulator follows the variant chosen on the page.
    connect(page_, &CPageView::ElementChanged, this, &CVantrelDlg::OnDemoVariantChanged,
            Qt::UniqueConnection);
    // Models without a simulator get a silent line. The page about to be
    // loaded starts at its first variant (its list is in the order of the
    // variant rows).
    const auto model = CurrentModel();
    if (!model) {
        demoOpener_->setInstrument(nullptr);
        return;
    }
    const ModelBinding& binding = BindingOf(*model);
    demoOpener_->setInstrument(MakeSimulator(binding, binding.variants.front()));
}

void CVantrelDlg::OnDemoVariantChanged(const QString& id) {
    const auto model = CurrentModel();
    if (!demoOpener_ || !model || id.compare(kVariantList, Qt::CaseInsensitive) != 0 ||
        !vantrel::sim::HasSimulatedVariants(*model))
        return;
    // A variant without a simulator gets a silent line.
    const ModelVariant* chosen = ChosenVariant();
    std::shared_ptr<vantrel::sim::Instrument> instrument =
        chosen ? MakeSimulator(BindingOf(*model), *chosen) : nullptr;
    // Another instrument is another line: the port re-opens onto it, once
    // any running exchange has ended.
    demoOpener_->setInstrument(std::move(instrument));
    if (LineBusy()) {
        deferred_.reopen = true;
        return;
    }
    OpenPort();
}

void CVantrelDlg::RunOnDemoPort(std::string_view role, const std::function<void()>& window) {
    const auto model = CurrentModel();
    const auto port = vantrel::sim::PortRoleByName(role);
    std::shared_ptr<vantrel::sim::Instrument> other;
    if (demoOpener_ && model && port)
        other = MakeSimulator(BindingOf(*model), CurrentVariant(), *port);
    if (!other) {
        window();
        return;
    }
    demoOpener_->setInstrument(std::move(other));
    port_.Open();
    window();
    // Back to the service port, once the port is free.
    OnDemoVariantChanged(kVariantList);
}

void CVantrelDlg::LeaveDemoMode() {
    if (!demoOpener_) return;
    // The open simulated line stays until the port is re-opened.
    port_.SetLineOpener(realOpener_);
    demoOpener_.reset();
    UpdateTitle();
}

void CVantrelDlg::UpdateTitle() {
    setWindowTitle(IsDemo() ? titleBase_ + AppText::kDemoTitleSuffix : titleBase_);
}

bool CVantrelDlg::IsDeviceProtocol(char letter) {
    const QString markup = page_->ElementMarkup(QStringLiteral("ProtocolSelect"));
    const QString marker = QStringLiteral("selected>");
    const qsizetype at = markup.indexOf(marker);
    if (at < 0 || at + marker.size() >= markup.size()) return false;
    return markup.at(at + marker.size()) == QChar(QLatin1Char(letter));
}
