/*
 * Gives id-based access to a dialog's controls. Each registered widget is kept in a hash under its
 * id and tagged with a controlId property. The getters and setters look the id up and act
 * according to the widget's type, doing nothing or returning an empty or zero value when the id is
 * unknown or the type does not fit. List calls cover drop-downs and list boxes alike, while
 * progress bars keep their step and lamp labels their last image in dynamic properties. The
 * keyboard filter is built on the first install and maps widgets to ids through IdOf.
 */
#include "dialogs/CIdDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "dialogs/FieldText.h"
#include "rules/NumberText.h"

namespace {
// Dynamic property names set on the widgets themselves, holding a bar's step and a label's last
// image.
constexpr const char* kStepProperty = "vantrelProgressStep";
constexpr const char* kImageProperty = "vantrelImage";
constexpr int kDefaultProgressStep = 10;
// Side of the lamp pixmap in pixels.
constexpr int kLampSize = 14;
}  // namespace

CIdDialog::CIdDialog(QWidget* parent) : QDialog(parent) {}

QWidget* CIdDialog::Control(int id) const {
    return controls_.value(id, nullptr);
}

int CIdDialog::IdOf(const QObject* widget) const {
    // A linear scan over all controls; a widget registered under two ids gives whichever one the
    // hash yields first.
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
        if (it.value() == widget) return it.key();
    return -1;
}

void CIdDialog::Register(int id, QWidget* widget) {
    // Registering an id again replaces the widget held under it.
    controls_.insert(id, widget);
    widget->setProperty("controlId", id);
}

QString CIdDialog::Text(int id) const {
    QWidget* w = Control(id);
    // Types are tried in this order; an unknown id or any other type gives an empty string.
    if (auto* field = qobject_cast<QLineEdit*>(w)) return field->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText();
    // The current item counts even when it is not selected, unlike in SelectedRow.
    if (auto* box = qobject_cast<QListWidget*>(w))
        return box->currentItem() ? box->currentItem()->text() : QString();
    return QString();
}

void CIdDialog::SetText(int id, const QString& text) {
    QWidget* w = Control(id);
    // Edit fields go through SetFieldText; lists and other types are left unchanged.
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

void CIdDialog::CheckOneOf(std::span<const int> ids, std::optional<std::size_t> which) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* button = ControlAs<QAbstractButton>(ids[i]);
        if (!button) continue;
        // An exclusive radio button (alone or in an exclusive group)
        // refuses to be cleared on its own.
        QButtonGroup* group = button->group();
        // The group's and the button's exclusivity are lifted only for the setChecked call and
        // then put back as they were.
        const bool groupExclusive = group && group->exclusive();
        if (group) group->setExclusive(false);
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        // E.g. ids {a, b, c} with which 1 checks b and clears a and c; which 5 or none clears all
        // three.
        button->setChecked(which && *which == i);
        button->setAutoExclusive(exclusive);
        if (group) group->setExclusive(groupExclusive);
    }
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
    // Both casts are tried; a widget can be at most one of the two types.
    if (auto* list = ControlAs<QComboBox>(id)) list->clear();
    if (auto* box = ControlAs<QListWidget>(id)) box->clear();
}

void CIdDialog::AddRow(int id, const QString& text) {
    if (auto* list = ControlAs<QComboBox>(id)) list->addItem(text);
    if (auto* box = ControlAs<QListWidget>(id)) box->addItem(text);
}

int CIdDialog::RowCount(int id) const {
    if (auto* list = ControlAs<QComboBox>(id)) return list->count();
    if (auto* box = ControlAs<QListWidget>(id)) return box->count();
    return 0;
}

QString CIdDialog::RowText(int id, int row) const {
    if (auto* list = ControlAs<QComboBox>(id)) return list->itemText(row);
    if (auto* box = ControlAs<QListWidget>(id))
        return box->item(row) ? box->item(row)->text() : QString();
    return QString();
}

void CIdDialog::SelectRow(int id, int row) {
    // E.g. row 3 in a two-row list is out of range and clears the selection.
    const bool inList = row >= 0 && row < RowCount(id);
    if (auto* list = ControlAs<QComboBox>(id)) list->setCurrentIndex(inList ? row : -1);
    if (auto* box = ControlAs<QListWidget>(id)) {
        if (inList)
            box->setCurrentRow(row);
        else
            box->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
}

void CIdDialog::SelectRowOrShowHeld(int id, std::optional<int> row, const QString& held) {
    const bool inList = row && *row >= 0 && *row < RowCount(id);
    if (auto* list = ControlAs<QComboBox>(id))
        list->setPlaceholderText(inList ? QString() : held + QStringLiteral(" (not in the list)"));
    SelectRow(id, inList ? *row : -1);
}

QString CIdDialog::HeldText(int id) const {
    auto* list = ControlAs<QComboBox>(id);
    // A drop-down with a selected row, or any other widget type, gives empty text.
    return list && list->currentIndex() < 0 ? list->placeholderText() : QString();
}

int CIdDialog::SelectedRow(int id) const {
    if (auto* list = ControlAs<QComboBox>(id)) return list->currentIndex();
    if (auto* box = ControlAs<QListWidget>(id)) {
        const QListWidgetItem* item = box->currentItem();
        // A current item that is not selected counts as no selection.
        return item && item->isSelected() ? box->row(item) : -1;
    }
    return -1;
}

void CIdDialog::SetProgressRange(int id, int lower, int upper) {
    if (auto* bar = ControlAs<QProgressBar>(id)) bar->setRange(lower, upper);
}

void CIdDialog::SetProgressPosition(int id, int position) {
    auto* bar = ControlAs<QProgressBar>(id);
    if (!bar) return;
    // An out-of-range position is pinned to the range: with range 0–100, 150 shows as 100.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void CIdDialog::SetProgressStep(int id, int step) {
    if (auto* bar = ControlAs<QProgressBar>(id)) bar->setProperty(kStepProperty, step);
}

void CIdDialog::StepProgress(int id) {
    auto* bar = ControlAs<QProgressBar>(id);
    if (!bar) return;
    const QVariant stepProperty = bar->property(kStepProperty);
    const int step = stepProperty.isValid() ? stepProperty.toInt() : kDefaultProgressStep;
    // A bar that has not started yet stands at its lower end.
    const int from = bar->value() < bar->minimum() ? bar->minimum() : bar->value();
    // The sum is taken in long long so a large step cannot overflow int; a negative step that goes
    // below the minimum also restarts the bar at the lower end.
    const long long next = static_cast<long long>(from) + step;
    bar->setValue(next > bar->maximum() || next < bar->minimum() ? bar->minimum()
                                                                 : static_cast<int>(next));
}

int CIdDialog::ProgressPosition(int id) const {
    auto* bar = ControlAs<QProgressBar>(id);
    // A bar below its minimum reports the minimum, the same value StepProgress counts from.
    return bar ? std::max(bar->value(), bar->minimum()) : 0;
}

void CIdDialog::SetImage(int id, const QString& fileName) {
    auto* label = ControlAs<QLabel>(id);
    if (!label) return;
    label->setPixmap(QPixmap(fileName));
    label->setProperty(kImageProperty, fileName);
}

void CIdDialog::SetImageColour(int id, const QColor& colour) {
    auto* label = ControlAs<QLabel>(id);
    if (!label) return;
    // A transparent square with a circle inset one pixel, antialiased and outlined in dark grey.
    QPixmap lamp(kLampSize, kLampSize);
    lamp.fill(Qt::transparent);
    QPainter painter(&lamp);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, kLampSize - 2, kLampSize - 2);
    painter.end();
    label->setPixmap(lamp);
    // QColor::name gives only the RGB part, so the colour's alpha is not recorded.
    label->setProperty(kImageProperty, colour.name());
}

QString CIdDialog::ImageName(int id) const {
    auto* label = ControlAs<QLabel>(id);
    return label ? label->property(kImageProperty).toString() : QString();
}

double CIdDialog::ReadNumber(int id) const {
    // Text gives an empty string for an unknown id or a widget type it does not read.
    return ReadNumberText(Text(id).toStdString());
}

void CIdDialog::SetNumberText(int id, double value, const std::string& text) {
    // NaN and infinities both blank the field, and `text` is then ignored.
    SetText(id, std::isfinite(value) ? QString::fromStdString(text) : QString());
}

void CIdDialog::SetFieldLimit(int id, int characters) {
    // Qualified with :: to call the free function on the line edit rather than this member.
    if (auto* field = ControlAs<QLineEdit>(id)) ::SetFieldLimit(field, characters);
}

void CIdDialog::InstallKeyboardFilter(KeyFieldSets sets) {
    // The filter is made once with the first call's sets; later calls keep those sets and only run
    // WatchAll again.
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
            // Accepting the key stops it here, so it reaches neither QDialog's handling nor the
            // parent widget.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
