#pragma once
// "Traffic Monitor": every byte sent and received through the port's tap,
// grouped per exchange with its operation and result, sent and received in
// their own colours and direction marks, hex beside the text. Pause, Clear,
// Find, Copy and Save As (text, or a pcap capture of MS/TP traffic). It
// listens only while open; closed, the port has no tap of its. A window of
// its own, wide enough at its default size for a whole line. The rows are
// read from the log as they are drawn (CTrafficModel), so the pane holds
// little beyond the log's bounded ring however long it stays open.
#include <QString>
#include <functional>
#include <memory>

#include "app/CPaneWindow.h"
#include "serial/TrafficLog.h"

class CSerialPort;
class CTrafficModel;
class CTrafficView;
class QAction;
class QLabel;
class QLineEdit;

class CTrafficMonitor : public CPaneWindow {
    Q_OBJECT
public:
    enum class SaveFormat { Text, MsTpCapture };
    enum Column { kColumnTime, kColumnAfter, kColumnDirection, kColumnHex, kColumnText };

    // Its place and open state in the settings store.
    static constexpr const char* kSettingName = "TrafficMonitor";

    CTrafficMonitor(CSerialPort& port, QWidget* parent = nullptr);
    ~CTrafficMonitor() override;

    vantrel::TrafficLog& Log() { return log_; }
    CTrafficView* View() const { return view_; }
    CTrafficModel& Rows() const { return *rows_; }
    bool IsListening() const { return tap_ != nullptr; }

    // Paused, the traffic is still recorded; the view stands still.
    void SetPaused(bool paused);
    bool IsPaused() const;
    void Clear();
    // Selects the next line (after the selected one, wrapping) that holds
    // `text` in any column; false when none does.
    bool FindNext(const QString& text);
    // The selected lines as text, or the whole listing when none is.
    QString CopyText() const;
    void Copy();
    // False, with the reason in `error`, when the file cannot be written.
    bool SaveTo(const QString& path, SaveFormat format, QString* error = nullptr);
    // Asks for the file and its kind, then saves.
    void SaveAs();
    // Tests answer the file question here: the path ("" cancels), with the
    // chosen filter set through the pointer.
    std::function<QString(QString* selectedFilter)> askSaveFileName;
    QString StatusText() const;

    // Wide enough for a whole line (time, seconds, direction, sixteen bytes
    // in hex and thirty characters of their text) without scrolling.
    QSize sizeHint() const override;

    // Brings the view up to date with the log (done soon after any traffic).
    void Refresh();

    // Opening the pane starts listening, closing it stops (a minimised
    // window changes nothing).
    void setVisible(bool visible) override;

private:
    void Listen(bool on);
    void ScheduleRefresh();

    CSerialPort& port_;
    vantrel::TrafficLog log_;
    std::unique_ptr<vantrel::TrafficTap> tap_;
    CTrafficModel* rows_;
    CTrafficView* view_;
    QAction* pause_;
    QLineEdit* find_;
    QLabel* status_;
    bool refreshPending_ = false;
};
