#pragma once
// The numeric-entry filter every parameter dialog puts on all its controls:
// digits and editing keys pass, "." and minus get special handling, the
// locale's decimal separator (a comma under many locales) is typed as a
// ".", every other key (letters, Space, Enter, Escape, function keys) is
// swallowed.
#include <QObject>
#include <functional>
#include <set>

class QKeyEvent;
class QLineEdit;
class QWidget;

struct KeyFieldSets {
    std::set<int> decimal;    // a second "." is refused
    std::set<int> negatable;  // minus negates the value in place
    std::set<int> exempt;     // every key passes
};

class CKeyboardFilter : public QObject {
    Q_OBJECT
public:
    // `idOf` names the control a key arrives at (-1 for none).
    CKeyboardFilter(KeyFieldSets sets, std::function<int(const QObject*)> idOf, QObject* parent);

    // Watches `root` and every widget inside it (drop-down popups excepted:
    // they are the lists' own).
    void WatchAll(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key is swallowed.
    bool FilterKey(QWidget* control, int id, const QKeyEvent& key);
    bool FilterPoint(QWidget* control, int id);
    // True for the key of the locale's decimal separator when it is no ".".
    static bool IsLocalePoint(const QKeyEvent& key);
    void ApplyMinus(QLineEdit* field, int id);

    KeyFieldSets sets_;
    std::function<int(const QObject*)> idOf_;
};
