#pragma once
// The main window's page area: one widget page per model, its elements
// registered under their element ids. Text writes show text literally, markup
// writes show rich text (links routed to ElementClicked), and reading an
// element's markup gives what the rest of the program looks for: a checked
// box's markup holds the word CHECKED, a list's markup marks its selected
// option as "<OPTION selected>Text".
#include <QString>
#include <QWidget>
#include <memory>

class CPageView : public QWidget {
    Q_OBJECT
public:
    explicit CPageView(QWidget* parent = nullptr);
    ~CPageView() override;

    // Loads a model's page by its resource number (128, 154, 155, 4, 176,
    // 162, 166, 165). Returns false for an unknown number (nothing changes).
    bool LoadPage(int resource);
    int CurrentPage() const;

    // Element ids are matched without regard to letter case. Writes to ids
    // the loaded page lacks do nothing; reads of them return empty / false.
    bool HasElement(const QString& id) const;
    void SetElementText(const QString& id, const QString& text);
    void SetElementMarkup(const QString& id, const QString& markup);
    QString ElementMarkup(const QString& id) const;
    QString ElementText(const QString& id) const;
    bool IsElementVisible(const QString& id) const;
    void SetElementVisible(const QString& id, bool visible);
    // What a user does (tests drive pages through these too).
    void ClickElement(const QString& id);
    void SetChecked(const QString& id, bool checked);
    void SelectOption(const QString& id, int index);
    // The widget behind an element, or null.
    QWidget* ElementWidget(const QString& id) const;

signals:
    // A button, link or other clickable element was clicked.
    void ElementClicked(const QString& id);
    // The user changed a list's choice (ProtocolSelect).
    void ElementChanged(const QString& id);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
