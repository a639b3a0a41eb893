/*
 * Counts live QObjects and their timers by putting its own callbacks into QtCore's hook table,
 * each of which passes on to whatever was there before. Only objects built on the thread that
 * called InstallQtCensus are recorded, and removals are taken from any thread. Both counts are -1
 * until installation, and objects that already existed then are never counted.
 */
#include "QtCensus.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

// Qt's hook table (exported by QtCore for debugging tools; see qhooks_p.h):
// slot 0 its layout version, 3 and 4 the calls on each QObject's
// construction and destruction.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace soak {
namespace {

constexpr int kHookDataVersion = 0;
constexpr int kAddQObject = 3;
constexpr int kRemoveQObject = 4;
using ObjectCallback = void (*)(QObject*);

struct Census {
    std::mutex mutex;
    std::unordered_set<QObject*> objects;
    std::thread::id mainThread;
    ObjectCallback previousAdd = nullptr;
    ObjectCallback previousRemove = nullptr;
    bool installed = false;
};

Census& TheCensus() {
    // Never deleted, so QObjects destroyed during static teardown still find a live census in
    // OnRemove.
    static Census* census = new Census;  // outlives every QObject
    return *census;
}

void OnAdd(QObject* object) {
    Census& census = TheCensus();
    // Objects from other threads are not recorded, so erasing them in OnRemove does nothing.
    if (std::this_thread::get_id() == census.mainThread) {
        const std::lock_guard lock(census.mutex);
        census.objects.insert(object);
    }
    // Calling the earlier hook keeps any other tool that uses the table working.
    if (census.previousAdd) census.previousAdd(object);
}

void OnRemove(QObject* object) {
    Census& census = TheCensus();
    {
        const std::lock_guard lock(census.mutex);
        census.objects.erase(object);
    }
    if (census.previousRemove) census.previousRemove(object);
}

}  // namespace

bool InstallQtCensus() {
    Census& census = TheCensus();
    if (census.installed) return true;
    // A table version below 1 leaves the slots untouched and reports failure.
    if (qtHookData[kHookDataVersion] < 1) return false;
    census.mainThread = std::this_thread::get_id();
    census.previousAdd = reinterpret_cast<ObjectCallback>(qtHookData[kAddQObject]);
    census.previousRemove = reinterpret_cast<ObjectCallback>(qtHookData[kRemoveQObject]);
    qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&OnAdd);
    qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&OnRemove);
    census.installed = true;
    return true;
}

long LiveObjects() {
    Census& census = TheCensus();
    if (!census.installed) return -1;
    const std::lock_guard lock(census.mutex);
    return static_cast<long>(census.objects.size());
}

long LiveTimers() {
    Census& census = TheCensus();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!census.installed || !dispatcher) return -1;
    std::vector<QObject*> objects;
    {
        const std::lock_guard lock(census.mutex);
        // Copied, so the mutex is held only for the copy and not across the dispatcher's queries.
        objects.assign(census.objects.begin(), census.objects.end());
    }
    long timers = 0;
    // The dispatcher is the calling thread's own, so timers are counted as that thread's
    // dispatcher registers them.
    for (QObject* object : objects) timers += dispatcher->registeredTimers(object).size();
    return timers;
}

}  // namespace soak
