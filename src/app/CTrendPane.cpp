/*
 * A window that plots poll results over time: a series chooser, Pause, zoom, Fit, export and Clear
 * buttons above a CTrendChart. AddPoll stores each outcome in data_ at the time given by now_,
 * adds any new series names to the chooser and repaints. wallOffsetMs_, fixed at construction,
 * turns now_ times into wall-clock milliseconds, both for the chart's local time labels and for
 * the CSV timestamps. data_ is shared by reference with the chart.
 */
#include "app/CTrendPane.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CTrendChart.h"
#include "platform/TextFile.h"
#include "ui/FileDialogs.h"
#include "ui/ImageFile.h"
#include "ui/Services.h"

namespace {
const QString kCsvCaption = QStringLiteral("Export CSV");
const QString kPngCaption = QStringLiteral("Export PNG");
}  // namespace

CTrendPane::CTrendPane(std::function<double()> now, QWidget* parent)
    : CPaneWindow(QStringLiteral("Trend"), kSettingName, parent), now_(std::move(now)) {
    setObjectName(QStringLiteral("TrendPane"));
    // For example, a wall clock of 1,000,000 ms while now_ reads 2.5 s gives an offset of 997,500,
    // so time 2.5 maps back to 1,000,000.
    wallOffsetMs_ = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) - now_() * 1000.0;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* tools = new QHBoxLayout;
    seriesList_ = new QComboBox(this);
    seriesList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Never narrower than its longest name: the window widens instead.
    seriesList_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    tools->addWidget(seriesList_);
    pause_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_->setCheckable(true);
    tools->addWidget(pause_);
    struct Tool {
        const char* caption;
        std::function<void()> run;
    };
    // The lambdas use chart_ only when clicked, and it is assigned below, before any click can
    // happen.
    const Tool kTools[] = {
        {"Zoom In", [this] { chart_->Zoom(0.5); }}, {"Zoom Out", [this] { chart_->Zoom(2.0); }},
        {"Fit", [this] { chart_->Fit(); }},         {"Export CSV...", [this] { ExportCsv(); }},
        {"Export PNG...", [this] { ExportPng(); }}, {"Clear", [this] { Clear(); }},
    };
    for (const Tool& tool : kTools) {
        auto* button = new QPushButton(QString::fromLatin1(tool.caption), this);
        // With auto-default off, Enter does not press these buttons.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, tool.run);
        tools->addWidget(button);
    }
    tools->addStretch(1);
    layout->addLayout(tools);
    chart_ = new CTrendChart(data_, this);
    // The wall-clock seconds at data time 0 plus the zone's UTC offset in seconds, taken once at
    // construction.
    chart_->SetLocalTimeOffset(wallOffsetMs_ / 1000.0 +
                               QDateTime::currentDateTime().offsetFromUtc());
    layout->addWidget(chart_, 1);

    connect(pause_, &QPushButton::toggled, this, &CTrendPane::SetPaused);
    // An empty chooser reports index -1, which shows no series.
    connect(seriesList_, &QComboBox::currentIndexChanged, chart_, &CTrendChart::SetSeries);
}

void CTrendPane::AddPoll(const PollOutcome& outcome) {
    // When AddPoll reports nothing added, the list and the chart are left alone.
    if (!data_.AddPoll(now_(), outcome)) return;
    RefreshSeriesList();
    chart_->update();
}

void CTrendPane::RefreshSeriesList() {
    const auto& all = data_.AllSeries();
    // Only names past the chooser's current count are appended, which assumes series are only ever
    // added at the end.
    if (seriesList_->count() == static_cast<int>(all.size())) return;
    for (auto i = static_cast<std::size_t>(seriesList_->count()); i < all.size(); ++i)
        seriesList_->addItem(QString::fromStdString(all[i].Name()));
    // The first series is chosen automatically when none is shown yet.
    if (chart_->Series() < 0) seriesList_->setCurrentIndex(0);
}

void CTrendPane::SetPaused(bool paused) {
    // Setting the check emits toggled, which calls back in with the same state. This guard then
    // stops it, and direct calls still keep the button in step.
    if (pause_->isChecked() != paused) pause_->setChecked(paused);
    chart_->Freeze(paused);
}

void CTrendPane::Clear() {
    data_.Clear();
    // Clearing the chooser may already reset the series through the connection; the explicit
    // SetSeries(-1) and Fit ensure an empty, unzoomed view either way.
    seriesList_->clear();
    chart_->SetSeries(-1);
    chart_->Fit();
}

void CTrendPane::ExportCsv() {
    const QString path = FileDialogs().SaveFileName(
        this, kCsvCaption, QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    const std::string csv = data_.Csv([this](double t) {
        // Each data time becomes wall-clock milliseconds through the offset and is written as ISO
        // date-time with milliseconds.
        const auto ms = static_cast<qint64>(wallOffsetMs_ + t * 1000.0);
        return QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODateWithMs).toStdString();
    });
    std::string error;
    if (!vantrel::WriteTextFile(path.toStdString(), csv, error))
        Messages().Show(
            this, QStringLiteral("Cannot write %1:\n%2").arg(path, QString::fromStdString(error)),
            kCsvCaption, MsgButtons::Ok, MsgIcon::Error);
}

void CTrendPane::ExportPng() {
    const QString path = FileDialogs().SaveFileName(
        this, kPngCaption, QStringLiteral("PNG images (*.png)"), QStringLiteral("png"));
    if (path.isEmpty()) return;
    std::string error;
    // grab captures the chart exactly as currently shown, including its zoom and series.
    if (!WriteImageFile(chart_->grab(), path, error, "PNG"))
        Messages().Show(
            this, QStringLiteral("Cannot write %1:\n%2").arg(path, QString::fromStdString(error)),
            kPngCaption, MsgButtons::Ok, MsgIcon::Error);
}
