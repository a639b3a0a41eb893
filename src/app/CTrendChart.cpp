/*
 * Draws one series of a TrendData against time, with an optional pinned right edge and span
 * deciding which times are shown. View derives the shown left and right times from span_ and end_.
 * Zoom, Fit, Freeze and the mouse wheel change those two and repaint. paintEvent reduces the
 * visible values to one min/max column per plot pixel with DecimateMinMax, then labels round value
 * and time ticks. If the value labels need a different left margin, it reduces the values again
 * for the new plot width. The data is held by reference and must outlive the chart.
 */
#include "app/CTrendChart.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "models/AxisTicks.h"

namespace {
constexpr int kMinLeftMargin = 48;
constexpr int kRightMargin = 12;
constexpr int kBottomMargin = 24;
// The least room between two labels of an axis, in pixels.
constexpr int kValueTickGap = 28;
constexpr int kTimeTickGap = 24;
constexpr double kMarkerRadius = 3.0;
// The shortest span a zoom reaches: a few polls at the fastest period.
constexpr double kMinSpan = 5.0;
const QColor kLineColour(0x00, 0x33, 0x99);
}  // namespace

CTrendChart::CTrendChart(const TrendData& trend, QWidget* parent)
    : QWidget(parent), data_(trend), leftMargin_(kMinLeftMargin) {
    setMinimumSize(240, 120);
    setAutoFillBackground(true);
    // Together with auto-fill, the white palette gives the widget a white background.
    setPalette(QPalette(Qt::white));
}

void CTrendChart::SetSeries(int index) {
    series_ = index;
    update();
}

void CTrendChart::SetLocalTimeOffset(double seconds) {
    localOffset_ = seconds;
    update();
}
// For example, times 10 to 100 with span_ 30 and nothing pinned show 70 to 100. If a pinned end
// lies before the first time while span_ is 0, both edges come back as the left one.
std::pair<double, double> CTrendChart::View() const {
    const auto& times = data_.Times();
    if (times.empty()) return {0, 0};
    const double right = end_.value_or(times.back());
    const double left = span_ > 0 ? right - span_ : times.front();
    return {left, std::max(right, left)};
}

void CTrendChart::Freeze(bool frozen) {
    // Freezing pins the current right edge, so newer points no longer move the view.
    if (frozen)
        end_ = View().second;
    else
        end_.reset();
    update();
}

void CTrendChart::Zoom(double factor, std::optional<double> centre) {
    const auto [left, right] = View();
    // An empty or zero-width view cannot be scaled and is left as it is.
    if (right <= left) return;
    const double at = centre.value_or(right);
    const double span = std::max((right - left) * factor, kMinSpan);
    // The centre keeps its relative place. For example, view 0 to 100, factor 0.5 and centre 40
    // give span 50 and newRight 40 + 60 * 50 / 100 = 70, so the view becomes 20 to 70 with 40
    // still at 40% from the left.
    const double newRight = at + (right - at) * span / (right - left);
    span_ = span;
    // Zooming around the newest point keeps the view live.
    const auto& times = data_.Times();
    // The small tolerance keeps a zoom around the newest point from pinning the view through
    // rounding.
    if (end_ || newRight < times.back() - 1e-9) end_ = newRight;
    update();
}

void CTrendChart::Fit() {
    span_ = 0;
    // Fit shows all the data again. A frozen chart stays frozen, re-pinned at the newest point, or
    // at 0 when there is none.
    if (end_) end_ = data_.Times().empty() ? 0 : data_.Times().back();
    update();
}

// Above the plot: the unit of the value axis.
QRect CTrendChart::PlotArea() const {
    // The top margin is one text line plus 6 pixels.
    const int top = fontMetrics().height() + 6;
    return rect().adjusted(leftMargin_, top, -kRightMargin, -kBottomMargin);
}

void CTrendChart::wheelEvent(QWheelEvent* event) {
    const QRect plot = PlotArea();
    const auto [left, right] = View();
    const double x = event->position().x();
    std::optional<double> centre;
    // The wheel's x maps linearly onto the shown times. On a plot 200 pixels wide showing 0 to
    // 100, a pointer 50 pixels in centres the zoom at 25. Outside the plot, the zoom keeps the
    // right edge.
    if (plot.width() > 0 && x >= plot.left() && x <= plot.right())
        centre = left + (right - left) * (x - plot.left()) / plot.width();
    // 0.8 and 1.25 are inverses, so one notch up and one down restore the span.
    Zoom(event->angleDelta().y() > 0 ? 0.8 : 1.25, centre);
    event->accept();
}

void CTrendChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    const auto& all = data_.AllSeries();
    const bool drawable =
        series_ >= 0 && series_ < static_cast<int>(all.size()) && data_.Size() > 0;
    auto [left, right] = View();
    // A zero-width view is widened by a second each side so the time mapping below never divides
    // by zero.
    if (right <= left) {
        left -= 1;
        right += 1;
    }
    // The columns of the plot as wide as the labels leave it.
    QRect plot = PlotArea();
    std::vector<ColumnRange> columns;
    double low = INFINITY;
    double high = -INFINITY;
    // Recomputes the columns and the value range from the columns that hold values. It runs again
    // if the left margin changes the plot's width.
    auto decimate = [&] {
        columns.clear();
        low = INFINITY;
        high = -INFINITY;
        if (!drawable || plot.width() <= 1) return;
        const auto& series = all[static_cast<std::size_t>(series_)];
        columns = DecimateMinMax(data_.Times(), series.values, left, right, plot.width());
        for (const auto& c : columns)
            if (c.any) {
                low = std::min(low, c.min);
                high = std::max(high, c.max);
            }
    };
    decimate();
    // An infinite low means no column held a value. The message tells "no series or no data" apart
    // from "nothing in this time range".
    if (!std::isfinite(low) || plot.height() <= 1) {
        painter.setPen(QColor(0xc0, 0xc0, 0xc0));
        painter.drawRect(plot);
        painter.setPen(Qt::gray);
        painter.drawText(
            plot, Qt::AlignCenter,
            drawable ? QStringLiteral("No values in this view") : QStringLiteral("No values yet"));
        return;
    }
    // For example, a plot 200 pixels high with text 16 high allows 200 / 44 + 1 = 5 ticks, and
    // never fewer than 2.
    const int maxValueTicks = std::max(2, plot.height() / (metrics.height() + kValueTickGap) + 1);
    const ValueAxis axis = RoundValueAxis(low, high, maxValueTicks);
    QStringList valueLabels;
    int widest = 0;
    for (int i = 0; i < axis.ticks.count; ++i) {
        valueLabels << QString::fromStdString(ValueTickLabel(axis.ticks.At(i), axis.decimals));
        widest = std::max(widest, metrics.horizontalAdvance(valueLabels.back()));
    }
    // Wider labels than last time: the plot narrows and is reduced again.
    if (const int needed = std::max(kMinLeftMargin, widest + 10); needed != leftMargin_) {
        leftMargin_ = needed;
        plot = PlotArea();
        decimate();
    }
    painter.setPen(QColor(0xc0, 0xc0, 0xc0));
    painter.drawRect(plot);
    auto y = [&](double v) {
        // The axis's low maps to the plot's bottom and its high to the top.
        return plot.bottom() - (v - axis.low) / (axis.high - axis.low) * plot.height();
    };
    auto x = [&](double t) { return plot.left() + (t - left) / (right - left) * plot.width(); };

    // The value axis: its unit above it, a line and a label at each tick.
    const std::string& unit = all[static_cast<std::size_t>(series_)].unit;
    painter.setPen(Qt::black);
    if (!unit.empty())
        painter.drawText(QRect(0, 0, width(), plot.top() - 2), Qt::AlignLeft | Qt::AlignBottom,
                         QString::fromStdString(unit));
    for (int i = 0; i < axis.ticks.count; ++i) {
        const double py = y(axis.ticks.At(i));
        painter.setPen(QColor(0xe8, 0xe8, 0xe8));
        painter.drawLine(QPointF(plot.left() + 1, py), QPointF(plot.right() - 1, py));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, py - metrics.height() / 2.0, plot.left() - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, valueLabels[i]);
    }
    // The time axis, at whole seconds, minutes or hours of the local clock.
    const int timeLabelWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
    // Ticks are chosen in local clock seconds so they land on round times of day; subtracting the
    // offset maps them back to data time.
    const AxisTicks times =
        RoundTimeTicks(left + localOffset_, right + localOffset_,
                       std::max(1, plot.width() / (timeLabelWidth + kTimeTickGap)));
    for (int i = 0; i < times.count; ++i) {
        const double px = x(times.At(i) - localOffset_);
        painter.setPen(QColor(0xe8, 0xe8, 0xe8));
        painter.drawLine(QPointF(px, plot.top() + 1), QPointF(px, plot.bottom() - 1));
        painter.setPen(Qt::black);
        const QString label = QString::fromStdString(TimeTickLabel(times.At(i), times.step));
        const int w = metrics.horizontalAdvance(label);
        // Labels at the edges are pushed inside the widget rather than cut off.
        const double lx = std::clamp(px - w / 2.0, 0.0, static_cast<double>(width() - w));
        painter.drawText(QPointF(lx, plot.bottom() + metrics.ascent() + 4), label);
    }

    // One vertical stroke per column from its min to its max, joined to the
    // next column, so a lone spike keeps its full height. A column with no
    // other to join gets a marker, or a lone point would not show at all.
    QPainterPath path;
    int drawn = 0;
    QPointF lone;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i];
        if (!c.any) continue;
        // Column i is drawn at the centre of the plot's i-th pixel.
        const double px = plot.left() + static_cast<double>(i) + 0.5;
        if (drawn++ == 0)
            path.moveTo(px, y(c.min));
        else
            path.lineTo(px, y(c.min));
        if (c.max != c.min) path.lineTo(px, y(c.max));
        // Only the last drawn column's midpoint is kept; it is used only when exactly one column
        // was drawn.
        lone = QPointF(px, y((c.min + c.max) / 2));
    }
    painter.setPen(QPen(kLineColour, 1));
    // Antialiasing stays off so the one-pixel strokes at pixel centres stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawPath(path);
    if (drawn == 1) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(kLineColour);
        painter.drawEllipse(lone, kMarkerRadius, kMarkerRadius);
    }
}
