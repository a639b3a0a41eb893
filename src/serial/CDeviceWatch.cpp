/*
 * Bridges the platform device watcher to the Qt event loop: a read notifier on its descriptor, or
 * a one-second poll when it has none, emits Changed().
 */
#include "serial/CDeviceWatch.h"

#include <QSocketNotifier>
#include <QTimer>

namespace {
// How often a watcher without a descriptor (Windows) is asked for changes.
constexpr int kPollMs = 1000;
}  // namespace

CDeviceWatch::CDeviceWatch(QObject* parent) : QObject(parent) {
    if (watcher_.Descriptor() < 0) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // Only a wake-up that TakeChanges() reports as a change emits, so an empty poll stays
            // silent.
            if (watcher_.TakeChanges()) emit Changed();
        });
        timer->start(kPollMs);
        return;
    }
    notifier_ = new QSocketNotifier(watcher_.Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (watcher_.TakeChanges()) emit Changed();
    });
}

CDeviceWatch::~CDeviceWatch() = default;
