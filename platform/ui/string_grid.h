#pragma once

#include "platform/ui/win_control.h"

class QTableWidget;

// A grid of text cells addressed (column, row), the first FixedRows rows and FixedCols
// columns grey and out of the selection; the operator chooses whole rows.
namespace ui {

class StringGrid : public WinControl {
public:
    explicit StringGrid(Component* owner);

    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int cols);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    void SetDefaultRowHeight(int height);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    // The selected row.
    int Row() const;
    void SetRow(int row);

    NotifyEvent OnSelectCell;

private:
    void styleFixedCells();

    QTableWidget* table_;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int defaultRowHeight_ = 24;
};

} // namespace ui
