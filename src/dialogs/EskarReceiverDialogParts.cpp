/*
 * Builds the parts that both Eskar receiver dialogs share and runs their pre-send checks. The
 * parts are a read and send policy, a digits-only serial number row with its note, and the lost
 * signal recovery group. Each builder creates widgets parented to the dialog and registers every
 * input under an id the caller passes in. The two check functions later read those same fields
 * back through the dialog by id. Any id handed to a check must therefore be one that a builder has
 * registered.
 */
#include "dialogs/EskarReceiverDialogParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "dialogs/FlowSensorControls.h"
#include "rules/EntryChecks.h"
#include "rules/EskarSettings.h"

ParameterDialogPolicy EskarReceiverPolicy() {
    ParameterDialogPolicy policy;
    policy.readFailureText =
        QStringLiteral("Error Communicating to Module, Not All Parameters Were Received");
    // A failed read still leaves the record on screen, alongside the custom failure text above.
    policy.showRecordAfterFailedRead = true;
    policy.confirmLoad = false;
    policy.sendingFromFirstStep = true;
    return policy;
}

// The validator only keeps out characters other than digits; it sets no bound on length or value.
// That check is left to TypedSerialNumber. The note goes on row + 1 and spans three columns, so
// callers must keep that row free.
void AddSerialNumberRow(CIdDialog& dialog, QGridLayout* grid, int row, int id) {
    auto* edit = new QLineEdit(&dialog);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    dialog.Register(id, edit);
    AddLabelledRow(grid, row, "Serial Number:", edit);
    grid->addWidget(new QLabel(QStringLiteral("*Serial numbers are integers between 0 and "
                                              "4294967295\nNote: Leading '7' should not be "
                                              "entered."),
                               &dialog),
                    row + 1, 0, 1, 3);
}

void AddLostSignalGroup(CIdDialog& dialog, QLayout* body, int checkId, const char* notCheckedText) {
    auto* group = new QGroupBox(QStringLiteral("Lost Signal Recovery"), &dialog);
    auto* layout = new QVBoxLayout(group);
    auto* check = new QCheckBox(QStringLiteral("Lost Signal Recovery"), group);
    // Right-to-left layout puts the box after its text, not before it.
    check->setLayoutDirection(Qt::RightToLeft);
    dialog.Register(checkId, check);
    layout->addWidget(check);
    // The caller's notCheckedText is the third label, between the "If checked" line and the
    // closing note.
    for (const char* text :
         {"*Defines how the system responds\nto signal interruption of more than approximately "
          "thirty seconds in duration.  Data accumulated during short term signal loss will be "
          "automatically recovered.",
          "If checked, data accumulated during lost signal period will be recovered.",
          notCheckedText,
          "Note:  If signal is interrupted for extended length of time, the volume reported after "
          "communication is restored will be larger than normal and may be mistaken for "
          "leakage."}) {
        auto* label = new QLabel(QString::fromLatin1(text), group);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    body->addWidget(group);
}

// Fields are checked in list order, and the first one whose magnitude exceeds float's largest
// finite value wins. Later fields are not looked at. For example, 3.5e38 or -1e39 fails, while
// 3.0e38 passes. A non-finite reading is not reported here.
std::optional<QString> CheckSingleSettings(const CIdDialog& dialog,
                                           std::initializer_list<SingleSettingField> fields) {
    for (const SingleSettingField& field : fields) {
        const double number = dialog.ReadNumber(field.id);
        if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
            return QString::fromStdString(TooLargeMessage(field.name));
    }
    return std::nullopt;
}

std::optional<std::uint32_t> TypedSerialNumber(const CIdDialog& dialog, int id) {
    // All checks on digits and range are done by ParseEskarSerialNumber; this only converts the
    // field's text.
    return ParseEskarSerialNumber(dialog.Text(id).toStdString());
}
