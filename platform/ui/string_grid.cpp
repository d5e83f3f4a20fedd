/*
 * Hosts a QTableWidget as a WinControl, with both headers hidden, single whole-row selection and
 * no editing in place. Each change to the size or to the fixed counts reruns styleFixedCells,
 * which gives every cell an item, greys the fixed ones and keeps them out of selection. The public
 * API addresses cells as (col, row) and swaps them to Qt's (row, col) order. A move of the current
 * cell reports through OnSelectCell, inside guarded.
 */
#include "platform/ui/string_grid.h"

#include "platform/ui/exception_guard.h"

#include <QHeaderView>
#include <QTableWidget>

namespace ui {

StringGrid::StringGrid(Component* owner) : WinControl(owner), table_(new QTableWidget) {
    SetColor(clWindow);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This allows SetDefaultRowHeight to make rows as low as one pixel.
    table_->verticalHeader()->setMinimumSectionSize(1);
    hostWidget(table_);
    SetTabStop(true);
    SetColCount(5);
    SetRowCount(5);
    SetBounds(0, 0, 320, 120);
    QObject::connect(table_, &QTableWidget::currentCellChanged, [this] {
        guarded([this] {
            if (OnSelectCell) {
                OnSelectCell(this);
            }
        });
    });
}

int StringGrid::ColCount() const {
    return table_->columnCount();
}

void StringGrid::SetColCount(int count) {
    table_->setColumnCount(count);
    styleFixedCells();
}

int StringGrid::RowCount() const {
    return table_->rowCount();
}

void StringGrid::SetRowCount(int count) {
    table_->setRowCount(count);
    // Every row, old or new, is set back to defaultRowHeight_.
    for (int row = 0; row < count; ++row) {
        table_->setRowHeight(row, defaultRowHeight_);
    }
    styleFixedCells();
}

void StringGrid::SetFixedRows(int rows) {
    fixedRows_ = rows;
    styleFixedCells();
}

void StringGrid::SetFixedCols(int cols) {
    fixedCols_ = cols;
    styleFixedCells();
}

int StringGrid::ColWidths(int col) const {
    return table_->columnWidth(col);
}

void StringGrid::SetColWidths(int col, int width) {
    table_->setColumnWidth(col, width);
}

void StringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    table_->verticalHeader()->setDefaultSectionSize(height);
    for (int row = 0; row < table_->rowCount(); ++row) {
        table_->setRowHeight(row, height);
    }
}

QString StringGrid::Cells(int col, int row) const {
    const QTableWidgetItem* item = table_->item(row, col);
    return item != nullptr ? item->text() : QString();
}

void StringGrid::SetCells(int col, int row, const QString& text) {
    QTableWidgetItem* item = table_->item(row, col);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // The table takes over the new item, and the restyle then gives it the flags and colour
        // that its place calls for.
        table_->setItem(row, col, item);
        styleFixedCells();
    }
    item->setText(text);
}

int StringGrid::Row() const {
    return table_->currentRow();
}

void StringGrid::SetRow(int row) {
    // The current cell goes to the first column that is not fixed: with FixedCols 1 and 5 columns,
    // that is column 1. When every column is fixed, it falls back to column 0.
    table_->setCurrentCell(row, fixedCols_ < ColCount() ? fixedCols_ : 0);
}

void StringGrid::styleFixedCells() {
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int col = 0; col < table_->columnCount(); ++col) {
            // With one fixed row and one fixed column, cells (0,3) and (3,0) are fixed, while
            // (1,1) is not.
            const bool fixed = row < fixedRows_ || col < fixedCols_;
            QTableWidgetItem* item = table_->item(row, col);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                table_->setItem(row, col, item);
            }
            // Fixed cells lose ItemIsSelectable, so a row selection leaves them out. Unfixed cells
            // get the default brush back, in case they were fixed before.
            item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(fixed ? toQColor(clBtnFace) : QBrush());
        }
    }
}

} // namespace ui
