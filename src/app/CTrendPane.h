#pragma once
// The live trend (View > Trend), a window of its own: records the numbers of
// every successful poll while it is open and draws the chosen one. Pause
// freezes the view (recording goes on); zoom and fit change the time span;
// the data is exported whole as CSV, the chart as PNG. Its layout keeps
// every tool button whole: the window is never smaller than its tool row.
#include <functional>

#include "app/CPaneWindow.h"
#include "models/TrendData.h"

class CTrendChart;
class QComboBox;
class QPushButton;

class CTrendPane : public CPaneWindow {
    Q_OBJECT
public:
    // Its place and open state in the settings store.
    static constexpr const char* kSettingName = "Trend";

    // `now` gives the poll times in seconds (the window's clock); the axis
    // and the CSV show them as local wall time.
    CTrendPane(std::function<double()> now, QWidget* parent = nullptr);

    // Records a poll: one point per numeric value of a successful poll,
    // nothing for a failed one.
    void AddPoll(const PollOutcome& outcome);

    const TrendData& Data() const { return data_; }
    CTrendChart& Chart() const { return *chart_; }

    void ExportCsv();
    void ExportPng();
    void SetPaused(bool paused);
    void Clear();

private:
    void RefreshSeriesList();

    std::function<double()> now_;
    double wallOffsetMs_ = 0;  // wall time (ms since the epoch) minus now_() in ms
    TrendData data_;
    CTrendChart* chart_ = nullptr;
    QComboBox* seriesList_ = nullptr;
    QPushButton* pause_ = nullptr;
};
