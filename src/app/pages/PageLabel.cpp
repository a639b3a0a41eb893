#include "app/pages/PageLabel.h"

#include <QLabel>
#include <QMovie>

namespace PageLabel {
namespace {

// A label does not own the movie it shows; ours are its children.
void DropMovie(QLabel& label) {
    QMovie* movie = label.movie();
    if (!movie) return;
    // clear() also repaints: dropping the movie alone would leave its last
    // frame on screen when the text that follows is empty again.
    label.clear();
    if (movie->parent() == &label) delete movie;
}

bool ShowAnimation(QLabel& label, const QString& markup) {
    const auto path = PageMarkup::AnimatedImagePath(markup);
    if (!path) return false;
    auto* movie = new QMovie(*path, QByteArray(), &label);
    if (!movie->isValid()) {
        delete movie;
        return false;
    }
    label.setMovie(movie);
    movie->start();
    return true;
}

}  // namespace

void ShowText(QLabel& label, const QString& text) {
    DropMovie(label);
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
}

std::vector<PageMarkup::Link> ShowMarkup(QLabel& label, const QString& markup) {
    DropMovie(label);
    if (ShowAnimation(label, markup)) return {};
    auto display = PageMarkup::PrepareForDisplay(markup);
    label.setTextFormat(Qt::RichText);
    label.setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label.setOpenExternalLinks(false);
    label.setText(display.markup);
    return std::move(display.links);
}

}  // namespace PageLabel
