/*
 * Builds a form for the pipe's inside diameter and its unit. When Calculate is pressed, it passes
 * the typed diameter to CalculateKOffset, along with whether Millimeters is selected, and turns
 * the result into how the dialog closes. Only the Ok outcome stores K and offset and accepts the
 * dialog. Every refusal shows its message and then rejects, so a caller should read KFactor and
 * Offset only after Accepted.
 */
#include "dialogs/CCalculateDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Services.h"
#include "rules/KOffsetCalculator.h"

namespace {
// This is the row index of "Millimeters" in the unit combo, which the constructor fills Inches
// first and Millimeters second. Reordering the addItem calls would flip the unit flag passed to
// the calculator.
constexpr int kMillimetersRow = 1;
}

CCalculateDlg::CCalculateDlg(QWidget* parent) : CIdDialog(parent) {
    setWindowTitle(QStringLiteral("Calculate"));
    auto* layout = new QVBoxLayout(this);
    auto* headline = new QLabel(QStringLiteral("Calculate Estimated K and Offset Values"), this);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);

    auto* form = new QFormLayout;
    auto* row = new QHBoxLayout;
    auto* diameter = Add(kDiameterId, new QLineEdit(this));
    auto* unit = Add(kUnitId, new QComboBox(this));
    unit->addItem(QStringLiteral("Inches"));
    unit->addItem(QStringLiteral("Millimeters"));
    // Inches is selected at start, so an untouched combo sends millimeters as false.
    unit->setCurrentIndex(0);
    row->addWidget(diameter);
    row->addWidget(unit);
    form->addRow(QStringLiteral("Known Pipe Inside Diameter"), row);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* calculate = Add(kCalculateId, new QPushButton(QStringLiteral("Calculate"), this));
    auto* cancel = Add(kCancelId, new QPushButton(QStringLiteral("Cancel"), this));
    // Neither button is auto-default and only Calculate is default, so pressing Enter in the
    // diameter field runs Calculate rather than Cancel.
    calculate->setAutoDefault(false);
    cancel->setAutoDefault(false);
    calculate->setDefault(true);
    buttons->addWidget(calculate);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(calculate, &QPushButton::clicked, this, &CCalculateDlg::Calculate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    InstallKeyboardFilter({.decimal = {kDiameterId}, .negatable = {}, .exempt = {}});
    diameter->setFocus();
}

void CCalculateDlg::Calculate() {
    const bool millimeters = SelectedRow(kUnitId) == kMillimetersRow;
    const KOffsetResult result = CalculateKOffset(ReadNumber(kDiameterId), millimeters);
    switch (result.outcome) {
        case KOffsetOutcome::Ok:
            kFactor_ = result.kFactor;
            offset_ = result.offset;
            accept();
            return;
        case KOffsetOutcome::PipeTooSmall:
            Messages().Show(this,
                            QStringLiteral("Please use a Tee-Type sensor for this size pipe."),
                            QStringLiteral("Error"), MsgButtons::Ok, MsgIcon::None);
            break;
        case KOffsetOutcome::PipeTooLarge:
            Messages().Show(this,
                            QStringLiteral("K and offset values can not be calculated for this "
                                           "size pipe."),
                            QStringLiteral("Error"), MsgButtons::Ok, MsgIcon::None);
            break;
        case KOffsetOutcome::PipeIdWrong:
            Messages().Show(this,
                            QStringLiteral("This Pipe ID is incorrect please consult manual."),
                            QStringLiteral("Pipe Error"), MsgButtons::Ok, MsgIcon::None);
            break;
    }
    // Only the three refusal cases reach this line, after their message; the Ok case returns
    // before it.
    reject();
}
