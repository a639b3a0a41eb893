#pragma once
// Stands in for the message boxes: counts each box, remembers its caption
// and text, keeps it "open" for a moment while events go on as a real box's
// own event loop lets them (so a box asked for meanwhile shows as nested),
// then closes it as the close box would (OK, No or Cancel), so that a long
// run needs nobody at the screen.
#include <QElapsedTimer>
#include <QString>
#include <vector>

#include "ui/Services.h"

namespace soak {

class BoxCounter final : public MessageService {
public:
    struct Shown {
        qint64 atMs;
        QString caption;
        QString text;
    };

    static constexpr int kOpenMs = 100;

    BoxCounter() { clock_.start(); }
    int Show(QWidget* parent, const QString& text, const QString& caption, MsgButtons buttons,
             MsgIcon icon) override;

    const std::vector<Shown>& Boxes() const { return boxes_; }
    // A box asked for while another was still open.
    long Nested() const { return nested_; }
    // The most boxes within any 60 s.
    long MostInAMinute() const;

private:
    QElapsedTimer clock_;
    std::vector<Shown> boxes_;
    int open_ = 0;
    long nested_ = 0;
};

}  // namespace soak
