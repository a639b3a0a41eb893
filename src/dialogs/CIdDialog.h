#pragma once
// A dialog whose controls are reached by their numeric ids (1035 is the K
// field in every dialog), with the keyboard filter on all of them. Enter and
// Escape never close it.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dialogs/CKeyboardFilter.h"

class QColor;

// A text of the shared settings code (unit names, check messages) for a control.
inline QString DialogText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

class CIdDialog : public QDialog {
    Q_OBJECT
public:
    explicit CIdDialog(QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    template <class W>
    W* ControlAs(int id) const {
        return qobject_cast<W*>(Control(id));
    }
    // -1 for a widget that has no id.
    int IdOf(const QObject* widget) const;

    // Edit field, static text or button caption; a list's selected row.
    QString Text(int id) const;
    void SetText(int id, const QString& text);
    bool IsChecked(int id) const;
    void SetCheck(int id, bool checked);
    // Checks the button `ids[which]` and clears the others; with no `which`
    // (a value no button stands for) clears them all, radio buttons too.
    void CheckOneOf(std::span<const int> ids, std::optional<std::size_t> which);
    bool IsEnabled(int id) const;
    void Enable(int id, bool enabled);
    // Shown unless hidden by the dialog (independent of the dialog's own visibility).
    bool IsShown(int id) const;
    void Show(int id, bool shown);

    // Drop-down lists and list boxes alike.
    void ClearRows(int id);
    void AddRow(int id, const QString& text);
    int RowCount(int id) const;
    QString RowText(int id, int row) const;
    // A row outside the list selects nothing.
    void SelectRow(int id, int row);
    // Selects `row`; without one, selects nothing and a drop-down list shows
    // "<held> (not in the list)" instead, so that a value the instrument holds
    // but the list lacks is seen (and kept, since no row is chosen).
    void SelectRowOrShowHeld(int id, std::optional<int> row, const QString& held);
    // What a drop-down list shows while no row is selected; empty for none.
    QString HeldText(int id) const;
    // -1 when nothing is selected.
    int SelectedRow(int id) const;

    // Progress bars. Step moves the position on by the step (10 unless
    // set) and starts again at the lower end once it passes the upper one.
    void SetProgressRange(int id, int lower, int upper);
    void SetProgressPosition(int id, int position);
    void SetProgressStep(int id, int step);
    void StepProgress(int id);
    int ProgressPosition(int id) const;

    // Lamps: a static image shown by a label, from an image file or resource
    // (":/images/...") or as a round lamp of one colour. ImageName tells
    // which was shown last (the file name, or the colour as "#rrggbb").
    void SetImage(int id, const QString& fileName);
    void SetImageColour(int id, const QColor& colour);
    QString ImageName(int id) const;

    // The field's text as a number, the way the C library reads one.
    double ReadNumber(int id) const;
    // A number the program shows in a field: one that is no number (a
    // damaged reading) leaves the field empty, so Send asks for a number
    // rather than writing 0.
    void SetNumberText(int id, double value, const std::string& text);
    // Most characters the user may type into an edit field.
    void SetFieldLimit(int id, int characters);

    // Registers a control under its id (also for groups shared by several dialogs).
    void Register(int id, QWidget* widget);

protected:
    template <class W>
    W* Add(int id, W* widget) {
        Register(id, widget);
        return widget;
    }
    // Call once every control exists.
    void InstallKeyboardFilter(KeyFieldSets sets);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QHash<int, QWidget*> controls_;
    CKeyboardFilter* filter_ = nullptr;
};
