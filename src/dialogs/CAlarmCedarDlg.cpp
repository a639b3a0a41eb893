/*
 * Shows alarm status: the flow rate, lamps and countdowns for the high and low alarms, and each
 * alarm's reference settings. The constructor registers every control under the ids that
 * CedarAlarmView lists. The view's onChange callback then repaints one control at a time through
 * Paint, which looks the id up in CedarAlarmView::Entries to choose between text and a lamp
 * colour. Once the window is shown, SetUp runs on the next event-loop turn. It loads the alarm
 * configuration if the port is free and starts the periodic tick. Each Tick passes a fresh driver
 * context to the view inside an Operation.
 */
#include "dialogs/CAlarmCedarDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "ui/MainWindowLink.h"

namespace {

using Ids = CedarAlarmView::AlarmIds;

// Lamps are fixed squares of this size, so every colour or blank state fills the same area.
constexpr int kLampPixels = 14;

QLabel* NewLamp(QWidget* parent) {
    auto* lamp = new QLabel(parent);
    lamp->setFixedSize(kLampPixels, kLampPixels);
    return lamp;
}

// The minimum width keeps a value's grid cell the same size whether its text is empty or filled.
QLabel* NewCentredText(QWidget* parent, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(48);
    return label;
}

}  // namespace

CAlarmCedarDlg::CAlarmCedarDlg(MainWindowLink& main, QWidget* parent)
    : CExchangeDialog(main, parent) {
    setWindowTitle(QStringLiteral("Alarm Status"));
    auto* body = new QVBoxLayout(this);

    auto* rate = new QHBoxLayout;
    rate->addStretch();
    rate->addWidget(new QLabel(QStringLiteral("Flow Rate: "), this));
    rate->addWidget(Add(CedarAlarmView::kRateId, NewCentredText(this)));
    rate->addWidget(Add(CedarAlarmView::kRateUnitsId, new QLabel(this)));
    rate->addStretch();
    body->addLayout(rate);

    auto* alarms = new QHBoxLayout;
    // Both columns come from the same two builders and differ only in their title and in the id
    // set they register.
    for (const auto& [name, ids] :
         {std::pair{"High", CedarAlarmView::kHigh}, std::pair{"Low", CedarAlarmView::kLow}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(
            BuildStatusGroup(QStringLiteral("%1 Alarm Status").arg(QLatin1String(name)), ids));
        column->addWidget(BuildReferenceGroup(
            QStringLiteral("%1 Alarm Reference").arg(QLatin1String(name)), ids));
        alarms->addLayout(column);
    }
    body->addLayout(alarms);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Add(CedarAlarmView::kRetrievingId, NewLamp(this)));
    bottom->addWidget(new QLabel(QStringLiteral("Retrieving Data"), this));
    bottom->addSpacing(16);
    bottom->addWidget(Add(CedarAlarmView::kCommErrorId, NewLamp(this)));
    bottom->addWidget(new QLabel(QStringLiteral("Comm Error"), this));
    bottom->addStretch();
    auto* exit = Add(kExitId, new QPushButton(QStringLiteral("E&xit"), this));
    exit->setDefault(true);
    // Exit is never greyed: during a tick it closes once the tick's
    // exchange has ended.
    connect(exit, &QPushButton::clicked, this, [this] { Exit(); });
    bottom->addWidget(exit);
    body->addLayout(bottom);

    InstallKeyboardFilter({});
    // The callback is set first so that later view changes reach Paint. The loop then paints every
    // entry once, so the controls start in the view's current state.
    view_.onChange = [this](int id) { Paint(id); };
    for (const CedarAlarmView::Entry& entry : CedarAlarmView::Entries()) Paint(entry.id);
}

QGroupBox* CAlarmCedarDlg::BuildStatusGroup(const QString& title, const Ids& ids) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    const struct {
        int lamp;
        const char* caption;
        // A zero here means the row gets no seconds cell.
        int seconds;  // 0: none
    } rows[] = {
        {ids.enabled, "Enabled", 0},
        {ids.activated, "Activated", 0},
        {ids.waitingToActivate, "Waiting To Activate", ids.secondsToActivate},
        {ids.waitingToRelease, "Waiting To Release", ids.secondsToRelease},
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(Add(r.lamp, NewLamp(group)), row, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(r.caption), group), row, 1);
        // Only the two waiting rows carry a seconds id, so the Enabled and Activated rows have
        // just a lamp and a caption.
        if (r.seconds) grid->addWidget(Add(r.seconds, NewCentredText(group)), row, 2);
        ++row;
    }
    return group;
}

QGroupBox* CAlarmCedarDlg::BuildReferenceGroup(const QString& title, const Ids& ids) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    const struct {
        const char* caption;
        int id;
    } rows[] = {
        {"Latch", ids.latch},
        {"Set Point", ids.setPoint},
        {"Set Point Delay", ids.setDelay},
        {"Release Point", ids.releasePoint},
        {"Release Point Delay", ids.releaseDelay},
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(r.caption), group), row, 0);
        grid->addWidget(Add(r.id, NewCentredText(group)), row, 1);
        ++row;
    }
    return group;
}

// Blank yields an invalid QColor. Paint never asks for it, because a Blank lamp clears the image
// instead.
QColor CAlarmCedarDlg::LampQColour(LampColour colour) {
    switch (colour) {
        case LampColour::Orange:
            return QColor(255, 140, 0);
        case LampColour::Red:
            return QColor(Qt::red);
        case LampColour::Yellow:
            return QColor(Qt::yellow);
        case LampColour::Blue:
            return QColor(Qt::blue);
        case LampColour::Green:
            return QColor(0, 192, 0);
        case LampColour::Grey:
            return QColor(Qt::gray);
        case LampColour::Blank:
            break;
    }
    return QColor();
}

// Linear search over the entry table; an id that is not listed is ignored. Lamp entries paint a
// colour or clear the image, and all other entries show the view's text.
void CAlarmCedarDlg::Paint(int id) {
    for (const CedarAlarmView::Entry& entry : CedarAlarmView::Entries()) {
        if (entry.id != id) continue;
        if (!entry.lamp) {
            SetText(id, QString::fromStdString(view_.Text(id)));
        } else if (const LampColour colour = view_.Lamp(id); colour == LampColour::Blank) {
            SetImage(id, QString());
        } else {
            SetImageColour(id, LampQColour(colour));
        }
        return;
    }
}

void CAlarmCedarDlg::showEvent(QShowEvent* event) {
    CExchangeDialog::showEvent(event);
    // showEvent runs again each time the window is re-shown; the flag ensures SetUp is scheduled
    // only once.
    if (setUpScheduled_) return;
    setUpScheduled_ = true;
    // The first read runs once the window is on screen.
    QTimer::singleShot(0, this, [this] { SetUp(); });
}

void CAlarmCedarDlg::SetUp() {
    // The window may have been hidden before the zero-delay timer fired; in that case nothing is
    // read and no tick starts.
    if (!isVisible()) return;
    // A port busy with someone else's exchange leaves the configuration to
    // the first tick.
    if (!PortBusy() && !CloseRequested()) {
        Operation operation(*this);
        view_.LoadConfiguration(Main().MakeDriverContext());
    }
    // The flag is set even when the configuration read was skipped, since the first tick then
    // supplies it.
    setUp_ = true;
    // Visibility is checked again after the read, so a window hidden meanwhile starts no timer.
    if (isVisible()) StartTick(std::chrono::milliseconds(kTimerPeriodMs));
}

void CAlarmCedarDlg::Tick() {
    // The Operation spans the whole tick, so Exit or a close waits until this exchange has ended.
    Operation operation(*this);
    view_.Tick(Main().MakeDriverContext());
}
