#pragma once
// What the N2 and network-port set-up dialogs share: a group that shows an
// instrument setting ("Current ...:"), offers new values in a list ("New
// ...:") and, where it has one, a button that assigns the choice.
#include <QString>

class CIdDialog;
class QGroupBox;

struct SettingGroupSpec {
    QString title;
    QString currentLabel;  // "Current Address:"
    int currentId;
    QString initialText;  // what the static text shows before any read
    QString newLabel;     // "New Address:"
    int listId;
    int buttonId = 0;  // 0: the group has no button
    QString buttonText = {};
};

QGroupBox* NewSettingGroup(CIdDialog& dialog, const SettingGroupSpec& texts);

// Rows "first" to "last" in decimal.
void FillNumberRows(CIdDialog& dialog, int listId, int first, int last);
