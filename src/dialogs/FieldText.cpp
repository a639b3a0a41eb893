/*
 * Gives a QLineEdit a typing limit that is kept apart from its maxLength, so text the program puts
 * in may be longer without being cut. The limit is stored as a dynamic property. The file also
 * converts instrument bytes to and from field text as Latin-1, and reports text that cannot go out
 * byte for byte. If SetFieldLimit was never called, SetFieldText's widening becomes the limit from
 * then on.
 */
#include "dialogs/FieldText.h"

#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace {
constexpr const char* kLimitProperty = "vantrelFieldLimit";
}

void SetFieldLimit(QLineEdit* field, int characters) {
    field->setProperty(kLimitProperty, characters);
    // maxLength never drops below the current text. For example, a limit of 9 with a 12-character
    // value in the field keeps 12.
    field->setMaxLength(std::max(characters, static_cast<int>(field->text().size())));
}

int FieldLimit(const QLineEdit* field) {
    const QVariant limit = field->property(kLimitProperty);
    // With no stored property, the current maxLength serves as the limit.
    return limit.isValid() ? limit.toInt() : field->maxLength();
}

void SetFieldText(QLineEdit* field, const QString& text) {
    // QLineEdit cuts a text to its maximum length; widen it first, narrow it
    // back to the typing limit once the text fits again.
    field->setMaxLength(std::max(FieldLimit(field), static_cast<int>(text.size())));
    field->setText(text);
}

QString InstrumentTextField(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string InstrumentTextOfField(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<std::string_view> InstrumentTextProblem(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) return "The instrument shows single-byte (Latin-1) characters only";
        // DEL (0x7F) is refused along with the codes below space.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return "A control character would end the text early";
    }
    return std::nullopt;
}
