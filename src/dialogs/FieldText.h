#pragma once
// Edit fields with a typing limit. The limit holds for what the user types;
// a value the program puts in a field is shown whole even when it is longer,
// so that reading the field back never cuts a value the instrument holds.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;

void SetFieldLimit(QLineEdit* field, int characters);
int FieldLimit(const QLineEdit* field);
void SetFieldText(QLineEdit* field, const QString& text);

// An instrument's text as a field shows it: each byte one character
// (Latin-1), so that it goes back byte for byte.
QString InstrumentTextField(const std::string& bytes);
std::string InstrumentTextOfField(const QString& text);
// Why a field's text cannot go out as typed: a character beyond the single
// bytes would go out as another byte, a control character would end the
// command early. None when it can.
std::optional<std::string_view> InstrumentTextProblem(const QString& text);
