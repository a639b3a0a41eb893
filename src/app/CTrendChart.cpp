#include "app/CTrendChart.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 12;
constexpr int kTopMargin = 10;
constexpr int kBottomMargin = 24;
constexpr int kTicks = 4;
// The shortest span a zoom reaches: a few polls at the fastest period.
constexpr double kMinSpan = 5.0;
}  // namespace

CTrendChart::CTrendChart(const TrendData& trend, QWidget* parent)
    : QWidget(parent),
      data_(trend),
      timeText_([](double t) { return QString::number(t, 'f', 0); }) {
    setMinimumSize(240, 120);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
}

void CTrendChart::SetSeries(int index) {
    series_ = index;
    update();
}

void CTrendChart::SetTimeText(std::function<QString(double)> timeText) {
    timeText_ = std::move(timeText);
    update();
}

std::pair<double, double> CTrendChart::View() const {
    const auto& times = data_.Times();
    if (times.empty()) return {0, 0};
    const double right = end_.value_or(times.back());
    const double left = span_ > 0 ? right - span_ : times.front();
    return {left, std::max(right, left)};
}

void CTrendChart::Freeze(bool frozen) {
    if (frozen)
        end_ = View().second;
    else
        end_.reset();
    update();
}

void CTrendChart::Zoom(double factor, std::optional<double> centre) {
    const auto [left, right] = View();
    if (right <= left) return;
    const double at = centre.value_or(right);
    const double span = std::max((right - left) * factor, kMinSpan);
    const double newRight = at + (right - at) * span / (right - left);
    span_ = span;
    // Zooming around the newest point keeps the view live.
    const auto& times = data_.Times();
    if (end_ || newRight < times.back() - 1e-9) end_ = newRight;
    update();
}

void CTrendChart::Fit() {
    span_ = 0;
    if (end_) end_ = data_.Times().empty() ? 0 : data_.Times().back();
    update();
}

QRect CTrendChart::PlotArea() const {
    return rect().adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

void CTrendChart::wheelEvent(QWheelEvent* event) {
    const QRect plot = PlotArea();
    const auto [left, right] = View();
    const double x = event->position().x();
    std::optional<double> centre;
    if (plot.width() > 0 && x >= plot.left() && x <= plot.right())
        centre = left + (right - left) * (x - plot.left()) / plot.width();
    Zoom(event->angleDelta().y() > 0 ? 0.8 : 1.25, centre);
    event->accept();
}

void CTrendChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect plot = PlotArea();
    painter.setPen(QColor(0xc0, 0xc0, 0xc0));
    painter.drawRect(plot);
    const auto& all = data_.AllSeries();
    if (series_ < 0 || series_ >= static_cast<int>(all.size()) || data_.Size() == 0 ||
        plot.width() <= 1 || plot.height() <= 1) {
        painter.setPen(Qt::gray);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No values yet"));
        return;
    }
    const auto& series = all[static_cast<std::size_t>(series_)];
    auto [left, right] = View();
    if (right <= left) {
        left -= 1;
        right += 1;
    }
    const auto columns = DecimateMinMax(data_.Times(), series.values, left, right, plot.width());
    double low = INFINITY;
    double high = -INFINITY;
    for (const auto& c : columns)
        if (c.any) {
            low = std::min(low, c.min);
            high = std::max(high, c.max);
        }
    if (!std::isfinite(low)) {
        painter.setPen(Qt::gray);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No values in this view"));
        return;
    }
    const double pad = high > low ? (high - low) * 0.05 : std::max(std::abs(high) * 0.05, 0.5);
    low -= pad;
    high += pad;
    auto y = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };

    // Grid and labels.
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i <= kTicks; ++i) {
        const double v = low + (high - low) * i / kTicks;
        const double py = y(v);
        painter.setPen(QColor(0xe8, 0xe8, 0xe8));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, py - metrics.height() / 2.0, kLeftMargin - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'g', 6));
        const double t = left + (right - left) * i / kTicks;
        const double px = plot.left() + plot.width() * static_cast<double>(i) / kTicks;
        const QString label = timeText_(t);
        const int w = metrics.horizontalAdvance(label);
        const double lx = std::clamp(px - w / 2.0, 0.0, static_cast<double>(width() - w));
        painter.drawText(QPointF(lx, plot.bottom() + metrics.ascent() + 4), label);
    }

    // One vertical stroke per column from its min to its max, joined to the
    // next column, so a lone spike keeps its full height.
    QPainterPath path;
    bool open = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i];
        if (!c.any) continue;
        const double x = plot.left() + static_cast<double>(i) + 0.5;
        if (!open) {
            path.moveTo(x, y(c.min));
            open = true;
        } else {
            path.lineTo(x, y(c.min));
        }
        if (c.max != c.min) path.lineTo(x, y(c.max));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0x00, 0x33, 0x99), 1));
    painter.drawPath(path);
}
