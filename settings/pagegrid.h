#pragma once

class QTableWidget;

/// Makes a form's table the background grid of a section: `rows` equal rows filling its height, no
/// headers, no scroll bars, nothing to select or edit. The section's own widgets lie over it.
void setUpRowGrid(QTableWidget *table, int rows);
