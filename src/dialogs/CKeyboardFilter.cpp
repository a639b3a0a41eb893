/*
 * Decides key by key which presses reach a dialog's controls. WatchAll installs the object as
 * event filter on a window and its widgets. eventFilter lets through every event except key
 * presses, maps the watched object to an id with the supplied function, and hands the press to
 * FilterKey, whose true swallows it. The sets choose which fields refuse a second point, which
 * negate on minus and which take every key. The point and minus handlers edit a QLineEdit's text
 * and caret themselves.
 */
#include "dialogs/CKeyboardFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "dialogs/FieldText.h"
#include "rules/NumberText.h"

namespace {

// The control's text as far as the filter looks at it.
constexpr int kTextLookLimit = 31;

// These keys reach every control that is not exempt, before any set is consulted: the ten digit
// keys and the listed editing and navigation keys.
bool AlwaysPasses(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return true;
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

struct Selection {
    int start;
    int end;
};

// A half-open range [start, end); with nothing selected both ends are the caret, so the range is
// empty.
Selection SelectionOf(const QLineEdit& field) {
    if (!field.hasSelectedText()) return {field.cursorPosition(), field.cursorPosition()};
    const int start = field.selectionStart();
    return {start, start + static_cast<int>(field.selectedText().size())};
}

// Clamps because the text may just have changed length. On "-5" (size 2), start 4 and length 3
// become start 2 and length 0, a bare caret at the end.
void Select(QLineEdit& field, int start, int length) {
    const int size = static_cast<int>(field.text().size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (length == 0)
        field.setCursorPosition(start);
    else
        field.setSelection(start, length);
}

}  // namespace

CKeyboardFilter::CKeyboardFilter(KeyFieldSets sets, std::function<int(const QObject*)> idOf,
                                 QObject* parent)
    : QObject(parent), sets_(std::move(sets)), idOf_(std::move(idOf)) {}

void CKeyboardFilter::WatchAll(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        // Widgets whose top-level window is not root's, such as a drop-down's popup, stay
        // unwatched.
        if (child->window() != root->window()) continue;
        child->installEventFilter(this);
    }
}

bool CKeyboardFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control) return false;
    return FilterKey(control, idOf_(watched), static_cast<const QKeyEvent&>(*event));
}

bool CKeyboardFilter::FilterKey(QWidget* control, int id, const QKeyEvent& key) {
    // An id below zero never matches the exempt set, so a control without an id is still filtered.
    if (id >= 0 && sets_.exempt.contains(id)) return false;
    const int code = key.key();
    if (AlwaysPasses(code)) return false;
    if (code == Qt::Key_Period) return FilterPoint(control, id);
    if (IsLocalePoint(key)) {
        // The user's decimal separator (a comma under many locales) stands for
        // the point the instruments take: dropped, "2,5" would go out as 25.
        auto* field = qobject_cast<QLineEdit*>(control);
        if (field && !FilterPoint(control, id)) field->insert(QStringLiteral("."));
        return true;
    }
    if (code == Qt::Key_Minus) {
        if (auto* field = qobject_cast<QLineEdit*>(control)) ApplyMinus(field, id);
        return true;
    }
    // Every key not handled above is swallowed.
    return true;
}

bool CKeyboardFilter::IsLocalePoint(const QKeyEvent& key) {
    const QString point = QLocale().decimalPoint();
    return point != QStringLiteral(".") && !key.text().isEmpty() && key.text() == point;
}

bool CKeyboardFilter::FilterPoint(QWidget* control, int id) {
    auto* field = qobject_cast<QLineEdit*>(control);
    if (!field) return false;
    // A "." inside the selection is about to be replaced, so typing one is fine.
    if (field->selectedText().contains(QLatin1Char('.'))) return false;
    // Refused only for a field in the decimal set whose text already holds a point; in any other
    // field a point passes.
    const bool hasPoint = field->text().left(kTextLookLimit).contains(QLatin1Char('.'));
    return sets_.decimal.contains(id) && hasPoint;
}

void CKeyboardFilter::ApplyMinus(QLineEdit* field, int id) {
    const QString text = field->text().left(kTextLookLimit);
    const Selection sel = SelectionOf(*field);
    // With the whole text selected, minus starts a new entry "-" with the caret after the sign.
    if (sel.start == 0 && sel.end == text.size()) {
        SetFieldText(field, QStringLiteral("-"));
        field->setCursorPosition(1);
        return;
    }
    const int length = sel.end - sel.start;
    // Outside the negatable set, minus changes no text and only sets the selection again.
    if (!sets_.negatable.contains(id)) {
        Select(*field, sel.start, length);
        return;
    }
    const double value = ReadNumberText(text.toStdString());
    const QString negated = QString::fromStdString(FormatFixed(-value, 6));
    SetFieldText(field, negated);
    // Keep the caret with the digits it was next to: the sign came or went.
    const int shift = negated.contains(QLatin1Char('-')) ? 1 : -1;
    // Example: caret at 2 in "12.5" moves to 3 once the sign appears; Select clamps a shift past
    // either end.
    Select(*field, sel.start + shift, length);
}
