#include "dialogs/FieldText.h"

#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace {
constexpr const char* kLimitProperty = "vantrelFieldLimit";
}

void SetFieldLimit(QLineEdit* field, int characters) {
    field->setProperty(kLimitProperty, characters);
    field->setMaxLength(std::max(characters, static_cast<int>(field->text().size())));
}

int FieldLimit(const QLineEdit* field) {
    const QVariant limit = field->property(kLimitProperty);
    return limit.isValid() ? limit.toInt() : field->maxLength();
}

void SetFieldText(QLineEdit* field, const QString& text) {
    // QLineEdit cuts a text to its maximum length; widen it first, narrow it
    // back to the typing limit once the text fits again.
    field->setMaxLength(std::max(FieldLimit(field), static_cast<int>(text.size())));
    field->setText(text);
}
