/*
 * Turns a QTableWidget into a fixed, headerless, single-column grid with no selection or editing.
 */
#include "pagegrid.h"

#include <QHeaderView>
#include <QTableWidget>

void setUpRowGrid(QTableWidget *table, int rows)
{
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setColumnCount(1);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setRowCount(rows);
    // Rows split the table's current height equally: 200 pixels over 5 rows gives 40 each. Integer
    // division drops any remainder.
    for (int row = 0; row < rows; ++row)
        table->setRowHeight(row, table->height() / rows);
}
