/*
 * A pane window that shows the serial port's traffic: it owns a traffic log sized by the capacity
 * setting, a CTrafficModel over that log and a CTrafficView of the model. Listening follows
 * visibility: while shown, a tap on the port records into the log and schedules a refresh; when
 * hidden or destroyed, the tap is dropped. Refreshes are gathered by a short single-shot timer and
 * sync the model, following the bottom unless the user scrolled back. Find, Copy and Save As read
 * from the model or the log and report through the status label.
 */
#include "app/CTrafficMonitor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "app/CTrafficModel.h"
#include "app/CTrafficView.h"
#include "platform/TextFile.h"
#include "serial/CSerialPort.h"
#include "serial/TrafficExport.h"

namespace {

constexpr int kRefreshDelayMs = 50;
const QString kTextFilter = QStringLiteral("Text (*.txt)");
const QString kCaptureFilter = QStringLiteral("BACnet MS/TP capture (*.pcap)");

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Both enums must end at the same text column.
static_assert(int(CTrafficMonitor::kColumnText) == int(CTrafficModel::kColumnText));

}  // namespace

CTrafficMonitor::CTrafficMonitor(CSerialPort& port, QWidget* parent)
    : CPaneWindow(QStringLiteral("Traffic Monitor"), kSettingName, parent),
      port_(port),
      log_(vantrel::TrafficCapacitySetting()),
      rows_(new CTrafficModel(log_, this)),
      find_(new QLineEdit),
      status_(new QLabel) {
    setObjectName(QStringLiteral("TrafficMonitor"));

    auto* tools = new QToolBar;
    pause_ = tools->addAction(QStringLiteral("Pause"));
    pause_->setCheckable(true);
    connect(pause_, &QAction::toggled, this, &CTrafficMonitor::SetPaused);
    connect(tools->addAction(QStringLiteral("Clear")), &QAction::triggered, this,
            &CTrafficMonitor::Clear);
    connect(tools->addAction(QStringLiteral("Copy")), &QAction::triggered, this,
            &CTrafficMonitor::Copy);
    connect(tools->addAction(QStringLiteral("Save As...")), &QAction::triggered, this,
            &CTrafficMonitor::SaveAs);
    tools->addSeparator();
    find_->setPlaceholderText(QStringLiteral("Find"));
    find_->setClearButtonEnabled(true);
    tools->addWidget(find_);
    connect(tools->addAction(QStringLiteral("Find")), &QAction::triggered, this,
            [this] { FindNext(find_->text()); });
    connect(find_, &QLineEdit::returnPressed, this, [this] { FindNext(find_->text()); });

    view_ = new CTrafficView(*rows_);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setMinimumHeight(160);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tools);
    layout->addWidget(view_);
    layout->addWidget(status_);
}

QSize CTrafficMonitor::sizeHint() const {
    // The columns sized for a whole line (time, seconds, direction, sixteen
    // bytes in hex and thirty characters of their text), the frame and a
    // vertical scroll bar.
    const int width = view_->LineWidth() + 2 * view_->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_) + 8;
    const QSize rest = QWidget::sizeHint();
    // The pane is at least 420 pixels high, and never narrower or lower than its layout asks.
    return {std::max(width, rest.width()), std::max(420, rest.height())};
}

// The port must not keep calling into a monitor that is gone.
CTrafficMonitor::~CTrafficMonitor() {
    Listen(false);
}

void CTrafficMonitor::Listen(bool on) {
    // A repeated call with the current state does nothing, so showing twice keeps the one tap.
    if (on == IsListening()) return;
    if (on)
        tap_ = std::make_unique<vantrel::TrafficTap>(port_, log_, [this] { ScheduleRefresh(); });
    else
        tap_.reset();
}

void CTrafficMonitor::setVisible(bool visible) {
    CPaneWindow::setVisible(visible);
    Listen(visible);
    // Showing refreshes at once, so the rows match the log without waiting for new traffic.
    if (visible) Refresh();
}

void CTrafficMonitor::ScheduleRefresh() {
    // Any number of tap callbacks within the delay lead to one refresh; the timer is tied to this
    // window as its context.
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(kRefreshDelayMs, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

void CTrafficMonitor::SetPaused(bool paused) {
    // When called from code, this checks the button. The toggled signal then calls back with the
    // same value, the guard finds them equal, and no loop follows.
    if (pause_->isChecked() != paused) pause_->setChecked(paused);
    if (!paused) Refresh();
    status_->setText(paused ? QStringLiteral("Paused: traffic is still recorded") : QString());
}

bool CTrafficMonitor::IsPaused() const {
    return pause_->isChecked();
}

void CTrafficMonitor::Clear() {
    // The log is cleared first, so Sync finds it empty and removes every row; this happens even
    // while paused.
    log_.Clear();
    rows_->Sync();
    status_->clear();
}

void CTrafficMonitor::Refresh() {
    // Paused, the view stands still, but for the exchanges the ring let go
    // of: their rows have nothing left to show.
    if (IsPaused()) {
        rows_->Sync(false);
        return;
    }
    // The view follows new traffic unless the user has scrolled back.
    QScrollBar* scroll = view_->verticalScrollBar();
    // Whether the view was at the bottom is read before Sync, since new rows move the maximum.
    const bool following = scroll->value() == scroll->maximum();
    rows_->Sync();
    if (following && rows_->rowCount() > 0) view_->scrollToBottom();
}

// Walks every position in display order, wrapping past the last one. With no current row, the
// first position is tested as it is; otherwise the walk steps past the current row first, so a
// search repeated on a match moves on to the next one. A match in a collapsed exchange's line
// expands it, since LineIndex has no index for a hidden line.
bool CTrafficMonitor::FindNext(const QString& text) {
    if (text.isEmpty()) return false;
    // Every heading and line in display order, those of collapsed exchanges
    // too; the rows after the current one first.
    const CTrafficModel& rows = *rows_;
    const int exchanges = rows.ExchangeCount();
    if (exchanges == 0) return false;
    // Positions are (exchange, line), line -1 the heading; the search starts
    // after the current row, or at the first when there is none.
    int exchange = 0, line = -1;
    const QModelIndex current = view_->currentIndex();
    if (current.isValid()) {
        exchange = rows.ExchangeOfRow(current.row());
        line = current.row() - rows.HeadingRow(exchange) - 1;
    }
    std::size_t total = 0;
    // Two exchanges with two and no lines give 4 positions: (0,-1), (0,0), (0,1) and (1,-1), so
    // every position is tested once.
    for (int e = 0; e < exchanges; ++e) total += 1 + static_cast<std::size_t>(rows.LineCount(e));
    for (std::size_t n = 0; n < total; ++n) {
        // Past an exchange's last line, the walk goes to the next exchange's heading and wraps
        // from the last exchange to the first.
        if ((n > 0 || current.isValid()) && ++line >= rows.LineCount(exchange)) {
            line = -1;
            exchange = (exchange + 1) % exchanges;
        }
        bool found = false;
        if (line < 0)
            found = rows.HeadingText(exchange).contains(text, Qt::CaseInsensitive);
        else
            for (int column = 0; column < CTrafficModel::kColumns && !found; ++column)
                found = rows.LineText(exchange, line, column).contains(text, Qt::CaseInsensitive);
        if (!found) continue;
        if (line >= 0) rows_->SetExpanded(exchange, true);
        const QModelIndex at =
            line < 0 ? rows.HeadingIndex(exchange) : rows.LineIndex(exchange, line);
        view_->selectionModel()->setCurrentIndex(
            at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->scrollTo(at);
        status_->clear();
        return true;
    }
    // A failed search leaves the selection where it was.
    status_->setText(QStringLiteral("\"%1\" not found").arg(text));
    return false;
}

// Without a selection the whole log is copied as its text export; otherwise each selected row
// gives one line, headings as their text and lines indented by two spaces with their columns
// joined by spaces.
QString CTrafficMonitor::CopyText() const {
    QModelIndexList selected = view_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        std::ostringstream out;
        vantrel::WriteTrafficText(log_, out);
        return FromStd(out.str());
    }
    // In display order, whatever order they were selected in.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& index : selected) {
        const int exchange = rows_->ExchangeOfRow(index.row());
        if (exchange < 0) continue;
        const int line = index.row() - rows_->HeadingRow(exchange) - 1;
        if (line < 0) {
            text += rows_->HeadingText(exchange) + QLatin1Char('\n');
            continue;
        }
        QStringList columns;
        for (int column = 0; column < CTrafficModel::kColumns; ++column)
            columns << rows_->LineText(exchange, line, column);
        text += QStringLiteral("  ") + columns.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}

void CTrafficMonitor::Copy() {
    QApplication::clipboard()->setText(CopyText());
}

// The whole file is built in memory and then written. On failure the message goes both to the
// status label and, when given, to `error`; only the capture format counts frames.
bool CTrafficMonitor::SaveTo(const QString& path, SaveFormat format, QString* error) {
    std::ostringstream contents;
    std::size_t frames = 0;
    if (format == SaveFormat::Text)
        vantrel::WriteTrafficText(log_, contents);
    else
        frames = vantrel::WriteMsTpPcap(log_, contents);
    std::string failure;
    if (!vantrel::WriteTextFile(path.toStdString(), contents.str(), failure)) {
        const QString why = QStringLiteral("Cannot write %1: %2")
                                .arg(path, QString::fromLocal8Bit(failure.c_str()));
        if (error) *error = why;
        status_->setText(why);
        return false;
    }
    status_->setText(format == SaveFormat::Text
                         ? QStringLiteral("Saved to %1").arg(path)
                         : QStringLiteral("Saved %1 MS/TP frames to %2").arg(frames).arg(path));
    return true;
}

void CTrafficMonitor::SaveAs() {
    QString filter = kTextFilter;
    const QString filters = kTextFilter + QStringLiteral(";;") + kCaptureFilter;
    const QString path = askSaveFileName
                             ? askSaveFileName(&filter)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Save As"),
                                                            QString(), filters, &filter);
    if (path.isEmpty()) return;
    // The capture format wins through either its filter or a ".pcap" name, so "log.pcap" saved
    // under the text filter still becomes a capture.
    const bool capture =
        filter == kCaptureFilter || path.endsWith(QStringLiteral(".pcap"), Qt::CaseInsensitive);
    SaveTo(path, capture ? SaveFormat::MsTpCapture : SaveFormat::Text);
}

QString CTrafficMonitor::StatusText() const {
    return status_->text();
}
