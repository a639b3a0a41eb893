#pragma once
// The live trend's chart: one series of the trend's data on a time axis,
// drawn with QPainter from a min/max per pixel column, so a day of
// one-second points draws as fast as a minute of them and no spike is lost.
// The axes are labelled at round values (AxisTicks.h), the value axis with
// the series' unit; a point with no neighbour to join gets a marker.
#include <QWidget>
#include <optional>

#include "models/TrendData.h"

class CTrendChart : public QWidget {
    Q_OBJECT
public:
    explicit CTrendChart(const TrendData& trend, QWidget* parent = nullptr);

    // Which series of the data is drawn; -1 for none.
    void SetSeries(int index);
    int Series() const { return series_; }
    // The local clock's seconds (since the epoch, plus the zone's offset)
    // at the data's time 0, so the time axis is labelled at whole seconds,
    // minutes or hours of the day.
    void SetLocalTimeOffset(double seconds);

    // The view: by default all the data, its right edge following the
    // newest point. Freezing stops the following; zooming narrows the
    // span around `centre` (a time) by `factor` (< 1 zooms in).
    void Freeze(bool frozen);
    bool Frozen() const { return end_.has_value(); }
    void Zoom(double factor, std::optional<double> centre = std::nullopt);
    void Fit();
    // The times shown, left and right edge; equal when there is no data.
    std::pair<double, double> View() const;

    QSize sizeHint() const override { return {520, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect PlotArea() const;

    const TrendData& data_;
    int series_ = -1;
    double localOffset_ = 0;
    int leftMargin_;             // room for the value labels of the last drawing
    double span_ = 0;            // 0: all the data
    std::optional<double> end_;  // set while frozen or zoomed into the past
};
