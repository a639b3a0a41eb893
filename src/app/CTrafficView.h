#pragma once
// The Traffic Monitor's listing: the rows of a CTrafficModel, one fixed
// height each, so the view lays out nothing per row and draws only the rows
// in sight. It looks and acts as a tree of exchanges: a heading spans the
// row, bold, with the branch mark that shows or hides its lines (a click on
// the mark, a double click on the heading, or the Left and Right keys), and
// the lines are indented under it. Whole rows are selected.
#include <QTableView>

class CTrafficModel;

class CTrafficView : public QTableView {
    Q_OBJECT
public:
    explicit CTrafficView(CTrafficModel& model, QWidget* parent = nullptr);

    CTrafficModel& Rows() const { return model_; }
    // The room for a heading's branch mark: a heading's text starts one
    // step in, a line's time two.
    int indentation() const;
    // The column widths that show a whole line.
    void FitColumnsToLine();
    int LineWidth() const;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SpanHeadings(int start, int end);
    void Toggle(int exchange);
    void SetRowHeight();

    CTrafficModel& model_;
    int lineWidth_ = 0;
};
