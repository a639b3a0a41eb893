/*
 * Builds a setting group as a grid. Row 0 holds the "current" label and a registered static text,
 * and row 1 holds the "new" label and a registered list. Row 2 can hold an optional registered
 * button spanning both columns. FillNumberRows refills such a list with decimal numbers.
 */
#include "dialogs/NetworkDialogParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/CIdDialog.h"

QGroupBox* NewSettingGroup(CIdDialog& dialog, const SettingGroupSpec& texts) {
    auto* group = new QGroupBox(texts.title, &dialog);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(texts.currentLabel, group), 0, 0);
    auto* current = new QLabel(texts.initialText, group);
    dialog.Register(texts.currentId, current);
    grid->addWidget(current, 0, 1);
    grid->addWidget(new QLabel(texts.newLabel, group), 1, 0);
    auto* list = new QComboBox(group);
    dialog.Register(texts.listId, list);
    grid->addWidget(list, 1, 1);
    // A buttonId of 0 means no button is made or registered.
    if (texts.buttonId != 0) {
        auto* button = new QPushButton(texts.buttonText, group);
        dialog.Register(texts.buttonId, button);
        grid->addWidget(button, 2, 0, 1, 2);
    }
    return group;
}

void FillNumberRows(CIdDialog& dialog, int listId, int first, int last) {
    // The list is cleared first, so repeated calls replace its rows. If first is greater than
    // last, the list is left empty.
    dialog.ClearRows(listId);
    for (int n = first; n <= last; ++n) dialog.AddRow(listId, QString::number(n));
}
