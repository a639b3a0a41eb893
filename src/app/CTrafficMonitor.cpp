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
#include <QTreeWidget>
#include <QVBoxLayout>
#include <sstream>

#include "platform/TextFile.h"
#include "serial/CSerialPort.h"
#include "serial/TrafficExport.h"

namespace {

constexpr int kRefreshDelayMs = 50;
constexpr std::size_t kBytesPerLine = 16;
// The text column of a line: sixteen bytes, a few of them written as
// control names ("<CR>").
constexpr int kTextColumnChars = 30;
const QColor kSentColour(0x00, 0x4C, 0xA8);
const QColor kReceivedColour(0x00, 0x70, 0x20);
const QString kTextFilter = QStringLiteral("Text (*.txt)");
const QString kCaptureFilter = QStringLiteral("BACnet MS/TP capture (*.pcap)");

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString Heading(const vantrel::TrafficLog& log, const vantrel::TrafficExchange& exchange) {
    const QString operation =
        exchange.operation.empty() ? QStringLiteral("(no operation)") : FromStd(exchange.operation);
    QString result = exchange.result
                         ? QString::number(*exchange.result)
                         : (exchange.ended ? QStringLiteral("-") : QStringLiteral("..."));
    return QStringLiteral("#%1 %2   %3   result %4")
        .arg(exchange.number)
        .arg(operation, FromStd(vantrel::WallTimeText(log.WallTime(exchange.start))), result);
}

}  // namespace

CTrafficMonitor::CTrafficMonitor(CSerialPort& port, QWidget* parent)
    : CPaneWindow(QStringLiteral("Traffic Monitor"), kSettingName, parent),
      port_(port),
      log_(vantrel::TrafficCapacitySetting()),
      view_(new QTreeWidget),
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

    view_->setColumnCount(5);
    view_->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("+s"), QString(),
                            QStringLiteral("Hex"), QStringLiteral("Text")});
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setUniformRowHeights(true);
    view_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns fit the lines in view: measuring every line kept (up to
    // TrafficExchanges exchanges) on each refresh held the window longer the
    // more it had recorded.
    view_->header()->setResizeContentsPrecision(0);
    view_->setMinimumHeight(160);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tools);
    layout->addWidget(view_);
    layout->addWidget(status_);
}

QSize CTrafficMonitor::sizeHint() const {
    // The widest texts of a line, column by column, in the view's font.
    const QFontMetrics metrics(view_->font());
    const QString kWidest[] = {
        QStringLiteral("00:00:00.000000"),
        QStringLiteral("+0.000000"),
        QStringLiteral(">>"),
        QString(static_cast<int>(kBytesPerLine) * 3 - 1, QLatin1Char('0')),
        QString(kTextColumnChars, QLatin1Char('M')),
    };
    // Each column's padding, the child lines' indentation, the frame and a
    // vertical scroll bar.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 12;
    int width = view_->indentation() + 2 * view_->frameWidth() +
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_) + 8;
    for (const QString& text : kWidest) width += metrics.horizontalAdvance(text) + padding;
    const QSize rest = QWidget::sizeHint();
    return {std::max(width, rest.width()), std::max(420, rest.height())};
}

// The port must not keep calling into a monitor that is gone.
CTrafficMonitor::~CTrafficMonitor() {
    Listen(false);
}

void CTrafficMonitor::Listen(bool on) {
    if (on == IsListening()) return;
    if (on)
        tap_ = std::make_unique<vantrel::TrafficTap>(port_, log_, [this] { ScheduleRefresh(); });
    else
        tap_.reset();
}

void CTrafficMonitor::setVisible(bool visible) {
    CPaneWindow::setVisible(visible);
    Listen(visible);
    if (visible) Refresh();
}

void CTrafficMonitor::ScheduleRefresh() {
    if (refreshPending_ || IsPaused()) return;
    refreshPending_ = true;
    QTimer::singleShot(kRefreshDelayMs, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

void CTrafficMonitor::SetPaused(bool paused) {
    if (pause_->isChecked() != paused) pause_->setChecked(paused);
    if (!paused) Refresh();
    status_->setText(paused ? QStringLiteral("Paused: traffic is still recorded") : QString());
}

bool CTrafficMonitor::IsPaused() const {
    return pause_->isChecked();
}

void CTrafficMonitor::Clear() {
    log_.Clear();
    shown_.clear();
    view_->clear();
    status_->clear();
}

void CTrafficMonitor::Refresh() {
    if (IsPaused()) return;
    // The view follows new traffic unless the user has scrolled back.
    QScrollBar* scroll = view_->verticalScrollBar();
    const bool following = scroll->value() == scroll->maximum();
    const auto& exchanges = log_.Exchanges();
    // Exchanges the ring let go of leave the view too.
    const std::uint64_t oldest = exchanges.empty() ? UINT64_MAX : exchanges.front().number;
    for (auto it = shown_.begin(); it != shown_.end() && it->first < oldest;) {
        delete it->second.item;
        it = shown_.erase(it);
    }
    for (const vantrel::TrafficExchange& exchange : exchanges) {
        auto it = shown_.find(exchange.number);
        if (it == shown_.end()) {
            auto* item = new QTreeWidgetItem(view_);
            item->setFirstColumnSpanned(true);
            QFont bold = view_->font();
            bold.setBold(true);
            item->setFont(0, bold);
            it = shown_.emplace(exchange.number, Shown{item, 0, false}).first;
        } else if (it->second.ended && it->second.chunks == exchange.chunks.size()) {
            continue;
        }
        FillExchange(it->second.item, exchange);
        it->second.chunks = exchange.chunks.size();
        it->second.ended = exchange.ended;
    }
    if (following && !shown_.empty()) view_->scrollToBottom();
}

void CTrafficMonitor::FillExchange(QTreeWidgetItem* item,
                                   const vantrel::TrafficExchange& exchange) {
    item->setText(0, Heading(log_, exchange));
    // Lines already shown stay; only the chunks since are added.
    std::size_t chunk = 0;
    for (int i = 0; i < item->childCount(); ++i)
        if (!item->child(i)->text(kColumnTime).isEmpty()) ++chunk;
    // Lines are filled before they join the tree and join it together: each
    // change to a line in the tree has the view look the line up among all
    // it shows, which grew with everything the pane had recorded.
    QList<QTreeWidgetItem*> lines;
    for (; chunk < exchange.chunks.size(); ++chunk) {
        const vantrel::TrafficChunk& c = exchange.chunks[chunk];
        const QColor colour = c.direction == TapDirection::Sent ? kSentColour : kReceivedColour;
        const std::string when = vantrel::WallTimeText(log_.WallTime(c.at)).substr(11);
        const double after = std::chrono::duration<double>(c.at - exchange.start).count();
        for (std::size_t from = 0; from < c.bytes.size(); from += kBytesPerLine) {
            const std::string_view piece = std::string_view(c.bytes).substr(from, kBytesPerLine);
            auto* line = new QTreeWidgetItem;
            lines.append(line);
            if (from == 0) {
                line->setText(kColumnTime, FromStd(when));
                line->setText(kColumnAfter, QStringLiteral("+%1").arg(after, 0, 'f', 6));
            }
            line->setText(kColumnDirection,
                          FromStd(std::string(vantrel::DirectionMark(c.direction))));
            line->setText(kColumnHex, FromStd(vantrel::HexText(piece)));
            line->setText(kColumnText, FromStd(vantrel::VisibleText(piece)));
            for (int column = 0; column < view_->columnCount(); ++column)
                line->setForeground(column, colour);
        }
    }
    item->addChildren(lines);
    item->setExpanded(true);
}

bool CTrafficMonitor::FindNext(const QString& text) {
    if (text.isEmpty()) return false;
    // Every line in display order.
    std::vector<QTreeWidgetItem*> lines;
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = view_->topLevelItem(i);
        lines.push_back(top);
        for (int j = 0; j < top->childCount(); ++j) lines.push_back(top->child(j));
    }
    if (lines.empty()) return false;
    std::size_t start = 0;
    if (QTreeWidgetItem* current = view_->currentItem())
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == current) start = i + 1;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        QTreeWidgetItem* line = lines[(start + n) % lines.size()];
        for (int column = 0; column < view_->columnCount(); ++column) {
            if (line->text(column).contains(text, Qt::CaseInsensitive)) {
                view_->clearSelection();
                view_->setCurrentItem(line);
                line->setSelected(true);
                view_->scrollToItem(line);
                status_->clear();
                return true;
            }
        }
    }
    status_->setText(QStringLiteral("\"%1\" not found").arg(text));
    return false;
}

QString CTrafficMonitor::CopyText() const {
    const QList<QTreeWidgetItem*> selected = view_->selectedItems();
    if (selected.isEmpty()) {
        std::ostringstream out;
        vantrel::WriteTrafficText(log_, out);
        return FromStd(out.str());
    }
    // In display order, whatever order they were selected in.
    QString text;
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = view_->topLevelItem(i);
        if (top->isSelected()) text += top->text(0) + QLatin1Char('\n');
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* line = top->child(j);
            if (!line->isSelected()) continue;
            QStringList columns;
            for (int column = 0; column < view_->columnCount(); ++column)
                columns << line->text(column);
            text += QStringLiteral("  ") + columns.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
    }
    return text;
}

void CTrafficMonitor::Copy() {
    QApplication::clipboard()->setText(CopyText());
}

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
    const bool capture =
        filter == kCaptureFilter || path.endsWith(QStringLiteral(".pcap"), Qt::CaseInsensitive);
    SaveTo(path, capture ? SaveFormat::MsTpCapture : SaveFormat::Text);
}

QString CTrafficMonitor::StatusText() const {
    return status_->text();
}
