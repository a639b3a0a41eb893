/*
 * Shows a CTrafficModel's rows in a table that looks and acts as a tree of exchanges. A delegate
 * paints the first cell of each row with its item background, a branch mark on headings that have
 * lines, and the text indented one step for a heading and two for a line. The view sets a fixed
 * row height and fits its column widths to sample widest texts, and redoes both whenever the font
 * or style changes. Inserted rows get their heading spans. Clicks on the mark, double clicks on a
 * heading and the Left and Right keys expand or collapse an exchange through the model's
 * SetExpanded. The model is held by reference and must outlive the view.
 */
#include "app/CTrafficView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "app/CTrafficModel.h"

namespace {

// The text column of a line: sixteen bytes, a few of them written as
// control names ("<CR>").
constexpr int kTextColumnChars = 30;

// Headings with their branch mark, lines indented under them.
class TrafficDelegate : public QStyledItemDelegate {
public:
    // Parented to the view, which therefore owns it; indentation and rows are read back through
    // the same view.
    explicit TrafficDelegate(CTrafficView& view) : QStyledItemDelegate(&view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only the first column carries the mark and the indent; the other columns keep the stock
        // drawing.
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The selection and hover background under the mark as well.
        QStyleOptionViewItem panel = item;
        // With text and icon cleared, this primitive fills only the background; the text is drawn
        // afterwards in a shifted rectangle.
        panel.text.clear();
        panel.icon = {};
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
        const int indent = view_.indentation();
        const CTrafficModel& rows = view_.Rows();
        // A negative exchange means the row belongs to none. A row is a heading when it is its
        // exchange's HeadingRow.
        const int exchange = rows.ExchangeOfRow(index.row());
        const bool heading = exchange >= 0 && rows.HeadingRow(exchange) == index.row();
        // A heading with no lines gets no mark, but its text is still indented one step.
        if (heading && rows.LineCount(exchange) > 0) {
            QStyleOption branch;
            branch.initFrom(widget ? widget : &view_);
            // The mark fills the first indentation's width at the cell's left edge, which is the
            // same strip mousePressEvent tests for a click.
            branch.rect =
                QRect(option.rect.left(), option.rect.top(), indent, option.rect.height());
            branch.state = QStyle::State_Item | QStyle::State_Children;
            if (rows.IsExpanded(exchange)) branch.state |= QStyle::State_Open;
            style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, widget);
        }
        // A heading's text after its mark; a line one step further in.
        item.rect.setLeft(item.rect.left() + (heading ? indent : 2 * indent));
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Two indents are added so the hint matches the room FitColumnsToLine gives the first
        // column.
        if (index.column() == 0) size.rwidth() += 2 * view_.indentation();
        return size;
    }

private:
    CTrafficView& view_;
};

}  // namespace

// The delegate is installed before the model. Sizing comes last because it reads the model's
// header titles and the view's font and style.
CTrafficView::CTrafficView(CTrafficModel& model, QWidget* parent)
    : QTableView(parent), model_(model) {
    setItemDelegate(new TrafficDelegate(*this));
    setModel(&model);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // One height for every row: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column, the text, takes up any width left over.
    horizontalHeader()->setStretchLastSection(true);
    SetRowHeight();
    FitColumnsToLine();
}

int CTrafficView::indentation() const {
    return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
}

// The bold form of the view's font is also handed to the model, and the row height fits whichever
// of the two fonts is taller.
void CTrafficView::SetRowHeight() {
    QFont bold = font();
    bold.setBold(true);
    model_.SetHeadingFont(bold);
    const int text = std::max(fontMetrics().height(), QFontMetrics(bold).height());
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    verticalHeader()->setMinimumSectionSize(1);
    // For example, a text height of 16 and a margin of 1 give rows 16 + 2 + 2 = 20 pixels high.
    verticalHeader()->setDefaultSectionSize(text + 2 * margin + 2);
}

void CTrafficView::FitColumnsToLine() {
    const QFontMetrics metrics(font());
    // One sample per column. The hex sample is kBytesPerLine * 3 - 1 digits, so 16 bytes give 47:
    // two digits per byte and a space between each pair.
    const QString widest[CTrafficModel::kColumns] = {
        QStringLiteral("00:00:00.000000"),
        QStringLiteral("+0.000000"),
        QStringLiteral(">>"),
        QString(static_cast<int>(CTrafficModel::kBytesPerLine) * 3 - 1, QLatin1Char('0')),
        QString(kTextColumnChars, QLatin1Char('M')),
    };
    // For example, a focus margin of 1 gives 2 + 12 = 14 pixels of padding per column.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    lineWidth_ = 0;
    for (int column = 0; column < CTrafficModel::kColumns; ++column) {
        const QString title = model_.headerData(column, Qt::Horizontal).toString();
        // A column is as wide as the larger of its sample and its title, the title measured in the
        // header's font, so a long title is never cut.
        const int text = std::max(metrics.horizontalAdvance(widest[column]),
                                  horizontalHeader()->fontMetrics().horizontalAdvance(title));
        const int width = text + padding + (column == 0 ? 2 * indentation() : 0);
        horizontalHeader()->resizeSection(column, width);
        // The sum of all the column widths is what LineWidth reports.
        lineWidth_ += width;
    }
}

int CTrafficView::LineWidth() const {
    return lineWidth_;
}

void CTrafficView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Row height and column widths both come from font and style metrics, so either change
    // invalidates them.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        SetRowHeight();
        FitColumnsToLine();
    }
}

void CTrafficView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTableView::rowsInserted(parent, start, end);
    SpanHeadings(start, end);
}

// A heading's text runs across the whole row.
void CTrafficView::SpanHeadings(int start, int end) {
    // The range may begin partway through an exchange. If that exchange's heading lies before
    // `start`, the first heading inside the range is the next exchange's. For example, start 5 in
    // exchange 2, whose heading is row 3, begins the spans at exchange 3. This relies on heading
    // rows rising with the exchange index.
    int exchange = model_.ExchangeOfRow(start);
    if (exchange < 0) return;
    if (model_.HeadingRow(exchange) < start) ++exchange;
    for (; exchange < model_.ExchangeCount() && model_.HeadingRow(exchange) <= end; ++exchange)
        setSpan(model_.HeadingRow(exchange), 0, 1, CTrafficModel::kColumns);
}

void CTrafficView::Toggle(int exchange) {
    model_.SetExpanded(exchange, !model_.IsExpanded(exchange));
}

void CTrafficView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A left press inside the first indentation width of a heading toggles it and is not passed
    // on, so it leaves the selection alone. Any other press gets the stock handling.
    if (index.isValid() && event->button() == Qt::LeftButton && model_.IsHeading(index.row()) &&
        event->position().x() - visualRect(index).left() < indentation()) {
        Toggle(model_.ExchangeOfRow(index.row()));
        return;
    }
    QTableView::mousePressEvent(event);
}

void CTrafficView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click anywhere on a heading toggles it.
    if (index.isValid() && event->button() == Qt::LeftButton && model_.IsHeading(index.row())) {
        Toggle(model_.ExchangeOfRow(index.row()));
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// As in a tree: Right shows a heading's lines, Left hides them or, from a
// line, goes up to its heading.
void CTrafficView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Left and Right with a modifier, or with no current index, keep their stock meaning.
    if (current.isValid() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        event->modifiers() == Qt::NoModifier) {
        const int exchange = model_.ExchangeOfRow(current.row());
        const bool heading = model_.IsHeading(current.row());
        // Right on an expanded heading or on a line falls through to the stock handling.
        if (event->key() == Qt::Key_Right && heading && !model_.IsExpanded(exchange)) {
            model_.SetExpanded(exchange, true);
            return;
        }
        // Left is always consumed. It collapses an expanded heading and moves from a line up to
        // its heading. On a collapsed heading it does nothing.
        if (event->key() == Qt::Key_Left) {
            if (heading && model_.IsExpanded(exchange)) {
                model_.SetExpanded(exchange, false);
            } else if (!heading) {
                // The heading becomes the current row and the only one selected.
                const QModelIndex up = model_.HeadingIndex(exchange);
                selectionModel()->setCurrentIndex(
                    up, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
