#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

#include "views/textrows.h"

class QAbstractListModel;
class QComboBox;
class QLabel;
class QTableWidget;
class QToolButton;

/// A list of text rows shown one page at a time, with first, previous, next and last buttons, a
/// page selector and the page count. The history pages hand it all their rows on every reload; the
/// page the user is looking at stays shown across reloads while it still exists.
class TableWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TableWidget(QWidget *parent = nullptr);

    /// Rows shown on one page, 1 to 15 (the inner table has 15 rows); used from the next update or
    /// page change on.
    void setRowsPerPage(int rows);
    /// Width of one column of the inner table.
    void setColumnWidth(int column, int width);
    /// Column titles; the last column stretches. Switches selection and editing off.
    void setHeader(const QStringList &labels);

    /// Every row of the last update, in the caller's order.
    const TextRows &rows() const { return allRows; }
    /// The rows of the page shown (at most rowsPerPage), top to bottom.
    QVector<QVector<QString>> pageRows() const;
    int rowsPerPage() const { return perPage; }
    int pageCount() const { return pages; }
    /// Zero-based index of the page shown; always within the pages there are (0 when there are none).
    int currentPage() const { return current; }
    /// The inner table with the cells of the page shown.
    QTableWidget *table() const { return cells; }

public Q_SLOTS:
    /// Replaces all rows; keeps the page shown when it still exists, else shows the first page. The
    /// page selector changes only when the number of pages does.
    void updata_data(TextRows rows);
    /// Puts `newer` before the rows there are, as if all of them had come in one update.
    void addNewestRows(const TextRows &newer);
    /// Shows page p (brought into the range of pages there are).
    void insert_data(int p);
    void firstpage();
    void uppage();
    void nextpage();
    void lastpage();
    /// Shows the page of the selector's item i.
    void jump_page(int i);

private:
    void initTexts();
    void showTotal();
    void showPageCount();
    void rowsChanged();
    // Runs one navigation step with the re-entrance guard set: an update that arrives meanwhile
    // is dropped, and the page's next reload brings the rows again.
    template <typename Step> void navigate(Step step);

    TextRows allRows;
    int perPage = 10;
    int pages = 0;
    int current = 0;
    bool busy = false;
    QStringList labelTexts;

    QToolButton *firstButton;
    QToolButton *upButton;
    QToolButton *nextButton;
    QToolButton *lastButton;
    QLabel *pageLabel;
    QComboBox *pageComboBox;
    QAbstractListModel *pageNumbers;
    QLabel *totalLabel;
    QTableWidget *cells;
};
