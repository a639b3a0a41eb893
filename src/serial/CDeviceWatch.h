#pragma once
// The device watcher on the window's event loop: Changed() once for every
// batch of device nodes or links that came or went.
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceWatcher.h"

class QSocketNotifier;

class CDeviceWatch : public QObject {
    Q_OBJECT
public:
    explicit CDeviceWatch(QObject* parent = nullptr);
    ~CDeviceWatch() override;

    void Watch(const std::vector<std::string>& folders) { watcher_.Watch(folders); }

signals:
    void Changed();

private:
    vantrel::DeviceWatcher watcher_;
    QSocketNotifier* notifier_ = nullptr;
};
