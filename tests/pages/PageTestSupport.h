#pragma once
// Shared helpers of the page tests: a shown page view with a record of the
// clicks it reports.
#include <QLabel>
#include <QStringList>
#include <ostream>

#include "app/pages/CPageView.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

struct ShownPage {
    CPageView view;
    QStringList clicks;

    explicit ShownPage(int resource) {
        view.LoadPage(resource);
        QObject::connect(&view, &CPageView::ElementClicked,
                         [this](const QString& id) { clicks << id; });
        view.show();
    }

    QLabel* Label(const QString& id) { return qobject_cast<QLabel*>(view.ElementWidget(id)); }

    // Every text the page shows in its labels (static parts included).
    QStringList LabelTexts() const {
        QStringList texts;
        for (const QLabel* label : view.findChildren<QLabel*>())
            if (label->isVisibleTo(&view)) texts << label->text();
        return texts;
    }

    // How the main window reads the variant: the character after the
    // first "selected>" in the list's markup.
    QChar SelectedLetter() const {
        const QString markup = view.ElementMarkup(QStringLiteral("ProtocolSelect"));
        const auto at = markup.indexOf(QStringLiteral("selected>"));
        return at < 0 ? QChar() : markup.at(at + 9);
    }
};
