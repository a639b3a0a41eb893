#include "dialogs/CIdDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/FieldText.h"
#include "dialogs/NumberText.h"

CIdDialog::CIdDialog(QWidget* parent) : QDialog(parent) {}

QWidget* CIdDialog::Control(int id) const {
    return controls_.value(id, nullptr);
}

int CIdDialog::IdOf(const QObject* widget) const {
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
        if (it.value() == widget) return it.key();
    return -1;
}

void CIdDialog::Register(int id, QWidget* widget) {
    controls_.insert(id, widget);
    widget->setProperty("controlId", id);
}

QString CIdDialog::Text(int id) const {
    QWidget* w = Control(id);
    if (auto* field = qobject_cast<QLineEdit*>(w)) return field->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText();
    return QString();
}

void CIdDialog::SetText(int id, const QString& text) {
    QWidget* w = Control(id);
    if (auto* field = qobject_cast<QLineEdit*>(w))
        SetFieldText(field, text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

bool CIdDialog::IsChecked(int id) const {
    auto* button = ControlAs<QAbstractButton>(id);
    return button && button->isChecked();
}

void CIdDialog::SetCheck(int id, bool checked) {
    if (auto* button = ControlAs<QAbstractButton>(id)) button->setChecked(checked);
}

bool CIdDialog::IsEnabled(int id) const {
    QWidget* w = Control(id);
    return w && w->isEnabled();
}

void CIdDialog::Enable(int id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

bool CIdDialog::IsShown(int id) const {
    QWidget* w = Control(id);
    return w && !w->isHidden();
}

void CIdDialog::Show(int id, bool shown) {
    if (QWidget* w = Control(id)) w->setHidden(!shown);
}

void CIdDialog::ClearRows(int id) {
    if (auto* list = ControlAs<QComboBox>(id)) list->clear();
}

void CIdDialog::AddRow(int id, const QString& text) {
    if (auto* list = ControlAs<QComboBox>(id)) list->addItem(text);
}

int CIdDialog::RowCount(int id) const {
    auto* list = ControlAs<QComboBox>(id);
    return list ? list->count() : 0;
}

QString CIdDialog::RowText(int id, int row) const {
    auto* list = ControlAs<QComboBox>(id);
    return list ? list->itemText(row) : QString();
}

void CIdDialog::SelectRow(int id, int row) {
    auto* list = ControlAs<QComboBox>(id);
    if (!list) return;
    list->setCurrentIndex(row >= 0 && row < list->count() ? row : -1);
}

int CIdDialog::SelectedRow(int id) const {
    auto* list = ControlAs<QComboBox>(id);
    return list ? list->currentIndex() : -1;
}

double CIdDialog::ReadNumber(int id) const {
    return ReadNumberText(Text(id).toStdString());
}

void CIdDialog::SetFieldLimit(int id, int characters) {
    if (auto* field = ControlAs<QLineEdit>(id)) ::SetFieldLimit(field, characters);
}

void CIdDialog::InstallKeyboardFilter(KeyFieldSets sets) {
    if (!filter_) {
        filter_ = new CKeyboardFilter(
            std::move(sets), [this](const QObject* w) { return IdOf(w); }, this);
    }
    filter_->WatchAll(this);
}

void CIdDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would close on Escape and press the default button on Enter.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
