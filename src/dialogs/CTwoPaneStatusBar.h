#pragma once
// The parameter dialogs' status bar: pane 0 (the dialog's state) as wide as
// the bar minus 160 pixels, pane 1 (the main window's connection text) the
// rest. Pane 1 grows when its text would not fit in 160 pixels.
#include <QWidget>

class QLabel;

class CTwoPaneStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSecondPaneWidth = 160;

    explicit CTwoPaneStatusBar(QWidget* parent = nullptr);
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    int PaneWidth(int pane) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* Pane(int pane) const;
    int SecondPaneWidth() const;
    void LayoutPanes();
    QLabel* panes_[2];
};
