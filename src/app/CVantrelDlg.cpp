#include "app/CVantrelDlg.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QStatusBar>

#include "app/AppTexts.h"
#include "app/CTrafficMonitor.h"
#include "app/CTrendPane.h"
#include "app/PortDeviceWatch.h"
#include "app/UserGuides.h"
#include "app/pages/CPageView.h"
#include "app/pages/PageResources.h"
#include "platform/CFileVersionInfo.h"
#include "platform/CSettingsKey.h"
#include "platform/SystemLineOpener.h"
#include "sim/SimulatedLine.h"

namespace {
// The window's design size in dialog units (a quarter of the average
// character width across, an eighth of the font height down).
constexpr int kTemplateWidthDlu = 346;
constexpr int kTemplateHeightDlu = 250;
}  // namespace

CVantrelDlg::CVantrelDlg(MainWindowEnvironment env, QWidget* parent)
    : QMainWindow(parent),
      clock_(env.clock ? env.clock : &vantrel::SystemClock::instance()),
      realOpener_(env.opener ? env.opener : vantrel::SystemLineOpener()),
      ports_(env.ports ? env.ports : SystemPortCatalog()),
      portOverride_(env.portOverride),
      guideFolders_(env.guideFolders.isEmpty() ? DefaultGuideFolders() : env.guideFolders) {
    port_.SetClock(clock_);
    port_.SetLineGoneHandler([this] { OnLineGone(); });
    if (env.demo) {
        // Bytes take their real transmission time unless time is virtual.
        demoOpener_ =
            std::make_shared<vantrel::SimulatedLineOpener>(*clock_, nullptr, !clock_->isVirtual());
        port_.SetLineOpener(demoOpener_);
    } else {
        port_.SetLineOpener(realOpener_);
    }
    setWindowTitle(AppText::kTemplateTitle);

    page_ = new CPageView(this);
    setCentralWidget(page_);
    connect(page_, &CPageView::ElementClicked, this, &CVantrelDlg::OnElementClicked);
    // A variant list shows and hides blocks of its page.
    connect(page_, &CPageView::ElementChanged, this, &CVantrelDlg::FitToPage);

    pollTimer_.setSingleShot(false);
    connect(&pollTimer_, &QTimer::timeout, this, &CVantrelDlg::OnTimer);
    busyNoteTimer_.setSingleShot(true);
}

// The traffic pane holds the port's tap: it goes before the port does.
CVantrelDlg::~CVantrelDlg() {
    // The panes go first: their signals reach back into this window, which
    // is no longer whole once the base class's destructor runs.
    delete TrafficMonitor();
    delete trend_;
    trend_ = nullptr;
}

bool CVantrelDlg::OnInitDialog() {
    BuildMenus();
    setWindowIcon(VantrelAppIcon());
    CFileVersionInfo version;
    if (version.Create())
        titleBase_ = QString::fromStdString(ProductNameAndVersion(version));
    else
        titleBase_ = AppText::kTemplateTitle;
    UpdateTitle();
    BuildStatusBar();

    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    key.SetKey("Software\\Vantrel\\", true);
    const int last = key.ValueExists("LastDevice") ? key.ReadInt("LastDevice", 0) : 0;
    const ModelInfo& model = InfoByIndex(last);
    SelectDevice(model.command, model.index);

    pollTimer_.start(kFirstPollDelayMs);
    RestorePanes();
    return true;
}

DriverContext CVantrelDlg::MakeDriverContext() {
    DriverContext context;
    context.port = &port_;
    context.onlineFlag = &online_;
    context.n2Address = &n2Address_;
    return context;
}

bool CVantrelDlg::LineBusy() const {
    return busy_ != 0 || port_.InExchange();
}

bool CVantrelDlg::RefuseWhileBusy() {
    if (!LineBusy()) return false;
    NoteBusy();
    return true;
}

// Requests that would close the port or the window wait for the exchange
// that was running when they came; the last one of each kind wins.
void CVantrelDlg::RunDeferred() {
    if (LineBusy()) return;
    const Deferred pending = deferred_;
    deferred_ = {};
    if (pending.select) {
        const ModelInfo& info = InfoOf(*pending.select);
        SelectDevice(info.command, info.index);
    } else if (pending.reopen) {
        OpenPort();
    }
    if (pending.close) close();
}

void CVantrelDlg::closeEvent(QCloseEvent* event) {
    if (LineBusy()) {
        deferred_.close = true;
        busyNoteTimer_.stop();
        SetStatusText(0, AppText::kClosingAfterExchange);
        event->ignore();
        return;
    }
    pollTimer_.stop();
    SavePanePlaces();
    event->accept();
}

void CVantrelDlg::FitToPage() {
    const QFontMetrics metrics(font());
    const QSize design(kTemplateWidthDlu * metrics.averageCharWidth() / 4,
                       kTemplateHeightDlu * metrics.height() / 8);
    // Not resizable, but never smaller than what the page needs.
    setFixedSize(design.expandedTo(sizeHint()));
    LayoutStatusPanes();
}
