#pragma once
// Edit fields with a typing limit. The limit holds for what the user types;
// a value the program puts in a field is shown whole even when it is longer,
// so that reading the field back never cuts a value the instrument holds.
#include <QString>

class QLineEdit;

void SetFieldLimit(QLineEdit* field, int characters);
int FieldLimit(const QLineEdit* field);
void SetFieldText(QLineEdit* field, const QString& text);
