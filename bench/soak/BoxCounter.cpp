/*
 * Counts message boxes instead of showing them: Show records each one, spins its own event loop
 * for kOpenMs, notes when it ran inside another open box, then answers as dismissed. MostInAMinute
 * scans the recorded times.
 */
#include "BoxCounter.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "ui/DismissedResult.h"

namespace soak {

int BoxCounter::Show(QWidget*, const QString& text, const QString& caption, MsgButtons buttons,
                     MsgIcon) {
    // A positive count means another Show is still inside its loop further up the stack.
    if (open_ > 0) ++nested_;
    ++open_;
    boxes_.push_back({clock_.elapsed(), caption, text});
    QEventLoop loop;
    QTimer::singleShot(kOpenMs, &loop, &QEventLoop::quit);
    loop.exec();
    --open_;
    // Answered as if the box were closed without a button.
    return DismissedResult(buttons);
}

long BoxCounter::MostInAMinute() const {
    long most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < boxes_.size(); ++last) {
        while (boxes_[last].atMs - boxes_[first].atMs >= 60'000) ++first;
        most = std::max(most, static_cast<long>(last - first + 1));
    }
    return most;
}

}  // namespace soak
