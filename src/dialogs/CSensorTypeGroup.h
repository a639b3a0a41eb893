#pragma once
// The flow sensor type of the flow monitors' dialogs: five type buttons, the
// sensor model list (Heath Tee or Fern rows) and the Calculate button that
// shares its place. Choosing a type or a row sets the record's input type,
// K factor and offset and shows K and offset in fields 1035 and 1036.
#include <QObject>
#include <functional>

class CIdDialog;
class QButtonGroup;
class QWidget;

class CSensorTypeGroup : public QObject {
    Q_OBJECT
public:
    enum ControlId {
        kGroveId = 1084,
        kFernId = 1085,
        kSineId = 1086,
        kHeathInsertId = 1087,
        kHeathTeeId = 1088,
        kModelListId = 1090,
        kCalculateId = 1040,
    };
    // Which Fern row the Fern button selects: always the first, or the one
    // last chosen in this dialog.
    enum class FernRowChoice { FirstRow, Remembered };

    struct RecordFields {
        double* kFactor;
        double* offset;
        char* inputType;
    };

    CSensorTypeGroup(CIdDialog& dialog, RecordFields fields, FernRowChoice fernRowChoice);

    // Builds the buttons, the list and Calculate, registered by id with the dialog.
    QWidget* Build(QWidget* parent);

    // A type button's handler. With `takeRowValues` false the list is
    // refilled and reselected but K, offset and their fields stay as they are.
    void RunTypeHandler(int buttonId, bool takeRowValues = true);
    // The list's handler: K and offset from the selected row.
    void RunListHandler();

    // Pieces of the handlers, for dialogs that show a record's type themselves.
    // Shows the list or Calculate, fills the list and sets the input type,
    // without selecting a row.
    void ApplyListSteps(int buttonId);
    void UncheckAll();
    // The checked type button; 0 when none is.
    int CheckedButton() const;
    // The input type a type button sets.
    static char InputTypeOf(int buttonId);
    // Checks Fern and shows the Fern rows with the first one that matches K
    // and offset selected (the first row when none does); K, offset and
    // their fields stay as they are.
    void ShowFernSensor(double kFactor, double offset);
    // Checks the type button and list row that fit a record's input type, K
    // and offset (a Heath Tee row that matches, else Heath Insert, for a
    // pulse sensor; Sine for any other type); K, offset and their fields
    // stay as they are. The buttons must be unchecked first.
    void ShowInputType(char inputType, double kFactor, double offset);
    int RememberedFernRow() const { return rememberedFernRow_; }
    void SetRememberedFernRow(int row) { rememberedFernRow_ = row; }

    // Run after the calculator's K and offset are stored in the record, so
    // the dialog can show them.
    std::function<void()> onCalculated;

private:
    void Calculate();

    CIdDialog& dialog_;
    RecordFields fields_;
    FernRowChoice fernRowChoice_;
    QButtonGroup* buttons_ = nullptr;
    int rememberedFernRow_ = 0;
};
