/*
 * Turns a QTableWidget into a read-only grid that the user cannot scroll, edit or resize, with its
 * columns sharing the table's width.
 */
#include "valuetable.h"

#include <QHeaderView>
#include <QTableWidget>

void fixValueTable(QTableWidget *table)
{
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setCornerButtonEnabled(false);
    table->verticalHeader()->setVisible(false);
    // Both headers get Fixed mode here, and the horizontal one is switched to Stretch afterwards,
    // so that line must stay after this loop.
    for (QHeaderView *header : {table->horizontalHeader(), table->verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // Stretching is also a mode the user cannot drag.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}
