#pragma once

class QTableWidget;

/// Makes a table a fixed display of values: no scroll bars, no editing, header sections that cannot
/// be clicked or resized, no corner button, every column stretched over the table's width.
void fixValueTable(QTableWidget *table);
