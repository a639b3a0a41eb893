#pragma once
// The Traffic Monitor's rows, read from the traffic log as they are drawn:
// each kept exchange is a heading row followed by its lines (sixteen bytes
// of one read or write to a line), or the heading alone when collapsed.
// Nothing is kept per line beyond the log itself: per exchange, how much of
// it the rows show, and where a read longer than a line splits. New traffic
// adds rows at the end, exchanges the ring lets go leave from the front, so
// an update costs the same however much the pane holds.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "serial/TrafficLog.h"

class CTrafficModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kColumnTime, kColumnAfter, kColumnDirection, kColumnHex, kColumnText };
    static constexpr int kColumns = 5;
    static constexpr std::size_t kBytesPerLine = 16;

    explicit CTrafficModel(const vantrel::TrafficLog& log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Brings the rows up to date with the log: the rows of exchanges the log
    // no longer holds leave; with `add`, new lines and exchanges come in at
    // the end and headings take their result.
    void Sync(bool add = true);

    void SetHeadingFont(const QFont& font) { headingFont_ = font; }

    // The exchanges shown, oldest first, and their rows.
    int ExchangeCount() const { return static_cast<int>(shown_.size()); }
    int HeadingRow(int exchange) const;
    int LineCount(int exchange) const;
    bool IsExpanded(int exchange) const;
    // Shows or hides an exchange's lines.
    void SetExpanded(int exchange, bool expanded);
    // The exchange a row belongs to (-1 for none), and whether it is its heading.
    int ExchangeOfRow(int row) const;
    bool IsHeading(int row) const;
    // A line's cell, whether its exchange is expanded or not.
    QString LineText(int exchange, int line, int column) const;
    QString HeadingText(int exchange) const;
    // The index of a line (its exchange expanded) or a heading.
    QModelIndex LineIndex(int exchange, int line, int column = 0) const;
    QModelIndex HeadingIndex(int exchange) const;

private:
    // A read or write that takes more than one line.
    struct Wide {
        std::size_t chunk;
        int firstLine;
        int lines;
    };
    // What the rows show of one exchange.
    struct Shown {
        std::uint64_t number = 0;
        std::size_t chunks = 0;
        int lines = 0;
        bool ended = false;
        std::optional<int> result;
        bool expanded = true;
        qint64 first = 0;  // its heading's row, counted from base_
        std::vector<Wide> wide;
        int Rows() const { return 1 + (expanded ? lines : 0); }
    };

    const vantrel::TrafficExchange* Exchange(const Shown& shown) const;
    // Takes in the chunks of `exchange` the rows do not show yet; the lines added.
    static int TakeChunks(Shown& shown, const vantrel::TrafficExchange& exchange);
    // The chunk a line shows and the line's place in it.
    static std::pair<std::size_t, std::size_t> ChunkOfLine(const Shown& shown, int line);
    QString LineCell(const Shown& shown, int line, int column) const;
    QColor LineColour(const Shown& shown, int line) const;

    const vantrel::TrafficLog& log_;
    std::deque<Shown> shown_;
    qint64 base_ = 0;  // the row numbering's origin: rows that left the front
    QFont headingFont_;
};
