/*
 * Turns the traffic log into flat table rows: for each exchange, a heading row followed, when
 * expanded, by one row per sixteen-byte line of each chunk. shown_ holds one Shown per exchange in
 * log order, and `first` is the heading's row counted from base_. Exchanges leaving the front
 * therefore only advance base_, and the kept ones are not renumbered. Only Sync adds or drops
 * exchanges, and SetExpanded shifts the `first` of the exchanges after the one it changes. Cell
 * text is computed from the log when asked for, through Exchange().
 */
#include "app/CTrafficModel.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "serial/TrafficExport.h"

namespace {

const QColor kSentColour(0x00, 0x4C, 0xA8);
const QColor kReceivedColour(0x00, 0x70, 0x20);

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Lines a chunk takes: its bytes divided by sixteen, rounded up, and at least one, so 40 bytes
// give (40 + 15) / 16 = 3 lines and an empty chunk still gets a row.
int LinesOf(const vantrel::TrafficChunk chunk) {
    const std::size_t per = CTrafficModel::kBytesPerLine;
    return static_cast<int>(std::max<std::size_t>(1, (chunk.bytes.size() + per - 1) / per));
}

}  // namespace

CTrafficModel::CTrafficModel(const vantrel::TrafficLog& log, QObject* parent)
    : QAbstractTableModel(parent), log_(log) {}

int CTrafficModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || shown_.empty()) return 0;
    // The rows end where the last exchange's rows end: with its heading at base_ + 10 and three
    // expanded lines, the count is 14.
    return static_cast<int>(shown_.back().first + shown_.back().Rows() - base_);
}

int CTrafficModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

Qt::ItemFlags CTrafficModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant CTrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kColumnTime:
            return QStringLiteral("Time");
        case kColumnAfter:
            return QStringLiteral("+s");
        case kColumnHex:
            return QStringLiteral("Hex");
        case kColumnText:
            return QStringLiteral("Text");
        default:
            return QString();
    }
}

// The log's kept exchanges are found by their number's offset from the front one, so front 100 and
// number 103 look at index 3. Null comes back when the exchange has left the log or that slot
// holds another number.
const vantrel::TrafficExchange* CTrafficModel::Exchange(const Shown& shown) const {
    const auto& exchanges = log_.Exchanges();
    if (exchanges.empty() || shown.number < exchanges.front().number) return nullptr;
    const std::uint64_t at = shown.number - exchanges.front().number;
    if (at >= exchanges.size() || exchanges[at].number != shown.number) return nullptr;
    return &exchanges[at];
}

// Resumes at shown.chunks, so calling it again on a growing exchange takes in only the new chunks.
// Each chunk over one line gets a Wide starting at shown.lines + added; the caller must add the
// result to shown.lines only afterwards, or those starting lines would be off.
int CTrafficModel::TakeChunks(Shown& shown, const vantrel::TrafficExchange& exchange) {
    int added = 0;
    for (; shown.chunks < exchange.ChunkCount(); ++shown.chunks) {
        const int lines = LinesOf(exchange.Chunk(shown.chunks));
        if (lines > 1) shown.wide.push_back({shown.chunks, shown.lines + added, lines});
        added += lines;
    }
    return added;
}

std::pair<std::size_t, std::size_t> CTrafficModel::ChunkOfLine(const Shown& shown, int line) {
    // The last read of several lines that starts at or before the line.
    auto after = std::upper_bound(shown.wide.begin(), shown.wide.end(), line,
                                  [](int l, const Wide& w) { return l < w.firstLine; });
    // No wide chunk starts at or before the line, so line and chunk numbers are equal.
    if (after == shown.wide.begin()) return {static_cast<std::size_t>(line), 0};
    const Wide& wide = *std::prev(after);
    if (line < wide.firstLine + wide.lines)
        return {wide.chunk, static_cast<std::size_t>(line - wide.firstLine)};
    // Past the wide chunk, lines again count one per chunk from the chunk after it.
    return {wide.chunk + 1 + static_cast<std::size_t>(line - wide.firstLine - wide.lines), 0};
}

void CTrafficModel::Sync(bool add) {
    const auto& exchanges = log_.Exchanges();
    // Exchanges the ring let go of (or all, once the log was cleared).
    const std::uint64_t oldest = exchanges.empty() ? UINT64_MAX : exchanges.front().number;
    std::size_t gone = 0;
    while (gone < shown_.size() && shown_[gone].number < oldest) ++gone;
    if (gone > 0) {
        // Either all rows go or those up to the first kept heading. Advancing base_ by that many
        // makes that heading row 0 without touching any `first`.
        const qint64 rows = gone == shown_.size() ? rowCount() : shown_[gone].first - base_;
        beginRemoveRows({}, 0, static_cast<int>(rows - 1));
        shown_.erase(shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(gone));
        base_ += rows;
        // An empty model restarts its numbering at zero, so new exchanges start from row 0 again.
        if (shown_.empty()) base_ = 0;
        endRemoveRows();
    }
    // Without `add` (the paused view), only the removal above happens.
    if (!add) return;

    // The exchange last shown may have gone on: more lines, its result.
    if (!shown_.empty() && !shown_.back().ended) {
        Shown& last = shown_.back();
        if (const vantrel::TrafficExchange* exchange = Exchange(last)) {
            // The row count stays as it was until the insertion begins.
            const int added = TakeChunks(last, *exchange);
            if (added > 0) {
                const int end = rowCount();
                // A collapsed exchange still counts its new lines, without rows, so expanding it
                // later shows them.
                if (last.expanded) beginInsertRows({}, end, end + added - 1);
                last.lines += added;
                if (last.expanded) endInsertRows();
            }
            // Only the last exchange is checked for an end or result; the change repaints its
            // heading across all columns.
            if (last.ended != exchange->ended || last.result != exchange->result) {
                last.ended = exchange->ended;
                last.result = exchange->result;
                const QModelIndex heading = HeadingIndex(ExchangeCount() - 1);
                emit dataChanged(heading, heading.siblingAtColumn(kColumns - 1));
            }
        }
    }

    // New exchanges, all in one insertion.
    auto next = exchanges.begin();
    // The next exchange to show sits at last shown number + 1 - oldest, so oldest 100 and last
    // shown 104 start at index 5; the min keeps it within the log.
    if (!shown_.empty())
        next += static_cast<std::ptrdiff_t>(
            std::min<std::uint64_t>(exchanges.size(), shown_.back().number + 1 - oldest));
    if (next == exchanges.end()) return;
    std::vector<Shown> fresh;
    // The fresh exchanges' `first` values continue from the current end, counted from base_.
    qint64 first = base_ + rowCount();
    for (; next != exchanges.end(); ++next) {
        Shown shown;
        shown.number = next->number;
        shown.lines = TakeChunks(shown, *next);
        shown.ended = next->ended;
        shown.result = next->result;
        shown.first = first;
        first += shown.Rows();
        fresh.push_back(std::move(shown));
    }
    const int start = rowCount();
    // One insertion covers every fresh row; it begins before shown_ grows, so rowCount() still
    // gives the old end.
    beginInsertRows({}, start, static_cast<int>(first - base_ - 1));
    for (Shown& shown : fresh) shown_.push_back(std::move(shown));
    endInsertRows();
}

int CTrafficModel::HeadingRow(int exchange) const {
    return static_cast<int>(shown_[static_cast<std::size_t>(exchange)].first - base_);
}

int CTrafficModel::LineCount(int exchange) const {
    return shown_[static_cast<std::size_t>(exchange)].lines;
}

bool CTrafficModel::IsExpanded(int exchange) const {
    return shown_[static_cast<std::size_t>(exchange)].expanded;
}

// Out-of-range exchanges and unchanged states are ignored. An exchange with no lines inserts or
// removes no rows but still flips its state and repaints its heading. Collapsing a heading at row
// 5 with three lines removes rows 6 to 8 and moves every later heading up by 3.
void CTrafficModel::SetExpanded(int exchange, bool expanded) {
    if (exchange < 0 || exchange >= ExchangeCount()) return;
    Shown& shown = shown_[static_cast<std::size_t>(exchange)];
    if (shown.expanded == expanded) return;
    const int heading = HeadingRow(exchange);
    const qint64 delta = expanded ? shown.lines : -shown.lines;
    if (shown.lines > 0) {
        if (expanded)
            beginInsertRows({}, heading + 1, heading + shown.lines);
        else
            beginRemoveRows({}, heading + 1, heading + shown.lines);
    }
    shown.expanded = expanded;
    // The later headings are shifted between begin and end, so the model is consistent when the
    // view is told.
    for (auto it = shown_.begin() + exchange + 1; it != shown_.end(); ++it) it->first += delta;
    if (shown.lines > 0) {
        if (expanded)
            endInsertRows();
        else
            endRemoveRows();
    }
    const QModelIndex index = HeadingIndex(exchange);
    emit dataChanged(index, index);
}

// The headings' `first` values rise in display order. The upper bound finds the first heading
// after the row, and the one before it owns the row. The first heading is always row 0, so a row
// in range always has one.
int CTrafficModel::ExchangeOfRow(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    const qint64 at = base_ + row;
    auto after = std::upper_bound(shown_.begin(), shown_.end(), at,
                                  [](qint64 r, const Shown& s) { return r < s.first; });
    return static_cast<int>(std::prev(after) - shown_.begin());
}

bool CTrafficModel::IsHeading(int row) const {
    const int exchange = ExchangeOfRow(row);
    return exchange >= 0 && HeadingRow(exchange) == row;
}

QModelIndex CTrafficModel::HeadingIndex(int exchange) const {
    if (exchange < 0 || exchange >= ExchangeCount()) return {};
    return index(HeadingRow(exchange), 0);
}

QModelIndex CTrafficModel::LineIndex(int exchange, int line, int column) const {
    if (exchange < 0 || exchange >= ExchangeCount() || !IsExpanded(exchange) || line < 0 ||
        line >= LineCount(exchange))
        return {};
    return index(HeadingRow(exchange) + 1 + line, column);
}

// Reads "#number operation time result N"; the result shows "-" for an ended exchange without one
// and "..." while it runs; an exchange the log no longer holds shows only its number.
QString CTrafficModel::HeadingText(int exchange) const {
    const Shown& shown = shown_[static_cast<std::size_t>(exchange)];
    const vantrel::TrafficExchange* traffic = Exchange(shown);
    if (!traffic) return QStringLiteral("#%1").arg(shown.number);
    const QString operation =
        traffic->operation.empty() ? QStringLiteral("(no operation)") : FromStd(traffic->operation);
    const QString result = shown.result
                               ? QString::number(*shown.result)
                               : (shown.ended ? QStringLiteral("-") : QStringLiteral("..."));
    return QStringLiteral("#%1 %2   %3   result %4")
        .arg(shown.number)
        .arg(operation, FromStd(vantrel::WallTimeText(log_.WallTime(traffic->start))), result);
}

QString CTrafficModel::LineText(int exchange, int line, int column) const {
    if (exchange < 0 || exchange >= ExchangeCount()) return {};
    return LineCell(shown_[static_cast<std::size_t>(exchange)], line, column);
}

// piece picks the sixteen-byte slice of the chunk; time and "+s" appear only on a chunk's first
// line, so continuation lines of a long read show only direction, hex and text.
QString CTrafficModel::LineCell(const Shown& shown, int line, int column) const {
    const vantrel::TrafficExchange* exchange = Exchange(shown);
    if (!exchange || line < 0 || line >= shown.lines) return {};
    const auto [chunkAt, piece] = ChunkOfLine(shown, line);
    if (chunkAt >= exchange->ChunkCount()) return {};
    const vantrel::TrafficChunk chunk = exchange->Chunk(chunkAt);
    const std::string_view bytes =
        chunk.bytes.substr(std::min(chunk.bytes.size(), piece * kBytesPerLine), kBytesPerLine);
    switch (column) {
        case kColumnTime:
            return piece == 0 ? FromStd(vantrel::WallTimeText(log_.WallTime(chunk.at)).substr(11))
                              : QString();
        case kColumnAfter: {
            if (piece != 0) return {};
            const double after = std::chrono::duration<double>(chunk.at - exchange->start).count();
            // Seconds since the exchange began, to six places: 0.0125 s reads "+0.012500".
            return QStringLiteral("+%1").arg(after, 0, 'f', 6);
        }
        case kColumnDirection:
            return FromStd(std::string(vantrel::DirectionMark(chunk.direction)));
        case kColumnHex:
            return FromStd(vantrel::HexText(bytes));
        case kColumnText:
            return FromStd(vantrel::VisibleText(bytes));
        default:
            return {};
    }
}

// A line takes its chunk's direction colour; a line the log no longer backs gets an invalid
// colour.
QColor CTrafficModel::LineColour(const Shown& shown, int line) const {
    const vantrel::TrafficExchange* exchange = Exchange(shown);
    if (!exchange) return {};
    const std::size_t chunk = ChunkOfLine(shown, line).first;
    if (chunk >= exchange->ChunkCount()) return {};
    return exchange->Chunk(chunk).direction == TapDirection::Sent ? kSentColour : kReceivedColour;
}

QVariant CTrafficModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid()) return {};
    const int exchange = ExchangeOfRow(index.row());
    if (exchange < 0) return {};
    const Shown& shown = shown_[static_cast<std::size_t>(exchange)];
    const int line = index.row() - HeadingRow(exchange) - 1;
    // Line -1 is the heading: its text sits in column 0 only, in the heading font.
    if (line < 0) {
        if (role == Qt::DisplayRole) return index.column() == 0 ? HeadingText(exchange) : QString();
        if (role == Qt::FontRole) return headingFont_;
        return {};
    }
    if (role == Qt::DisplayRole) return LineCell(shown, line, index.column());
    if (role == Qt::ForegroundRole) {
        const QColor colour = LineColour(shown, line);
        // An invalid colour becomes an empty variant, so the view uses its own colour.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    return {};
}
