#include "serial/CDeviceWatch.h"

#include <QSocketNotifier>

CDeviceWatch::CDeviceWatch(QObject* parent) : QObject(parent) {
    if (watcher_.Descriptor() < 0) return;
    notifier_ = new QSocketNotifier(watcher_.Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (watcher_.TakeChanges()) emit Changed();
    });
}

CDeviceWatch::~CDeviceWatch() = default;
