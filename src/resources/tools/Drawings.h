#pragma once
// The drawings of the program's images shared by make_images (the resource
// files) and make_icons (the desktop icon in every size the desktop asks for).
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace drawings {

inline const QColor kBlue(0x00, 0x78, 0xC0);

inline QPainterPath Wave(QRectF box, double phase) {
    QPainterPath path;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF p(box.left() + t * box.width(),
                        box.center().y() + std::sin(t * 6.2832 + phase) * box.height() / 2);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

inline void DrawWaves(QPainter& painter, QRectF box, const QColor& colour, double pen) {
    for (int i = 0; i < 3; ++i) {
        QColor c = colour;
        c.setAlpha(255 - i * 60);
        painter.setPen(QPen(c, pen, Qt::SolidLine, Qt::RoundCap));
        const QRectF band(box.left(), box.top() + i * box.height() / 3, box.width(),
                          box.height() / 3);
        painter.drawPath(Wave(band, i * 0.6));
    }
}

// The application icon, drawn on a 48-pixel grid and scaled to `size`.
inline QImage Icon(int size = 48) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 48.0, size / 48.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    DrawWaves(painter, QRectF(7, 9, 34, 30), Qt::white, 3.5);
    return image;
}

}  // namespace drawings
