#include "tablewidget.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int tableRowCount = 15;
constexpr int rowHeight = 30;

QToolButton *pageButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setEnabled(false);
    // Wide enough to hit, and a disabled face that still shows the button is there (the pages' own
    // gradient alone leaves a faint sliver).
    button->setFixedSize(40, 26);
    button->setStyleSheet(
        "QToolButton{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #e5effd,stop:1 #accced);"
        "border:1px solid blue;border-radius:2px;color:#0b2a5b;font:bold 10pt \"Microsoft YaHei\";}"
        "QToolButton:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #e5effd,stop:1 #3284fd);}"
        "QToolButton:pressed{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #e5effd,"
        "stop:1 #accced);}"
        "QToolButton:disabled{background:#edf0f4;border:1px solid #a9b4c4;color:#a3adbb;}");
    return button;
}

// The page selector's items, made when shown: a day at a one-second period has thousands of pages,
// and a list of real items would cost every reload that adds or drops some of them.
class PageNumbers : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : count;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= count || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return QString::number(index.row() + 1);
    }

    // Adds or drops pages at the end only, so that the item a user is on in the open list stays.
    void setCount(int pages)
    {
        if (pages > count) {
            beginInsertRows(QModelIndex(), count, pages - 1);
            count = pages;
            endInsertRows();
        } else if (pages < count) {
            beginRemoveRows(QModelIndex(), pages, count - 1);
            count = pages;
            endRemoveRows();
        }
    }

private:
    int count = 0;
};

} // namespace

TableWidget::TableWidget(QWidget *parent)
    : QWidget(parent), firstButton(pageButton("|<", "firstButton", this)),
      upButton(pageButton("<", "upButton", this)), nextButton(pageButton(">", "nextButton", this)),
      lastButton(pageButton(">|", "lastButton", this)), pageLabel(new QLabel(this)),
      pageComboBox(new QComboBox(this)), pageNumbers(new PageNumbers(this)), totalLabel(new QLabel(this)),
      cells(new QTableWidget(this))
{
    pageLabel->setObjectName("pageLabel");
    pageComboBox->setObjectName("pageComboBox");
    pageComboBox->setModel(pageNumbers);
    // Sized from a few digits rather than from every item, which it would measure at every change.
    pageComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pageComboBox->setMinimumContentsLength(6);
    totalLabel->setObjectName("totalLabel");
    cells->setObjectName("tableWidget");
    for (QLabel *label : {pageLabel, totalLabel})
        label->setStyleSheet("font:10pt Microsoft YaHei");

    auto *grid = new QGridLayout(this);
    // The page around the table gives the room at its edges; every pixel here goes to the rows.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(firstButton, 0, 0);
    grid->addWidget(upButton, 0, 1);
    grid->addWidget(pageLabel, 0, 2);
    grid->addWidget(pageComboBox, 0, 3);
    grid->addWidget(totalLabel, 0, 4);
    grid->addWidget(nextButton, 0, 5);
    grid->addWidget(lastButton, 0, 6);
    grid->addWidget(cells, 1, 0, 1, 7);
    for (int column : {0, 1, 3, 5})
        grid->setColumnStretch(column, 1);

    cells->setRowCount(tableRowCount);
    cells->verticalHeader()->setDefaultSectionSize(rowHeight);
    cells->setAlternatingRowColors(true);
    cells->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cells->setSelectionBehavior(QAbstractItemView::SelectRows);
    cells->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(firstButton, &QToolButton::clicked, this, &TableWidget::firstpage);
    connect(upButton, &QToolButton::clicked, this, &TableWidget::uppage);
    connect(nextButton, &QToolButton::clicked, this, &TableWidget::nextpage);
    connect(lastButton, &QToolButton::clicked, this, &TableWidget::lastpage);
    connect(pageComboBox, &QComboBox::activated, this, &TableWidget::jump_page);
    initTexts();
}

void TableWidget::setRowsPerPage(int rows)
{
    perPage = rows;
}

void TableWidget::setColumnWidth(int column, int width)
{
    cells->setColumnWidth(column, width);
}

void TableWidget::setHeader(const QStringList &labels)
{
    cells->setColumnCount(int(labels.size()));
    cells->setHorizontalHeaderLabels(labels);
    QHeaderView *header = cells->horizontalHeader();
    header->setStretchLastSection(true);
    header->setFixedHeight(20);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStyleSheet("QHeaderView::section {background-color:rgb(70,163,255);color:rgb(255,255,255);"
                          "padding-left: 4px;border: 1px solid #6c6c6c;font: 10pt;};");
    cells->verticalHeader()->setVisible(false);
    cells->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cells->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cells->setSelectionMode(QAbstractItemView::NoSelection);
    cells->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tall enough for all the rows of a page, so that none hides behind a scroll bar.
    cells->setMinimumHeight(2 * cells->frameWidth() + header->minimumHeight() + tableRowCount * rowHeight +
                            cells->horizontalScrollBar()->sizeHint().height());
}

QVector<QVector<QString>> TableWidget::pageRows() const
{
    if (perPage <= 0)
        return {};
    return allRows.mid(qsizetype(current) * perPage, perPage);
}

void TableWidget::updata_data(TextRows rows)
{
    if (busy)
        return;
    allRows = std::move(rows);
    rowsChanged();
}

void TableWidget::addNewestRows(const TextRows &newer)
{
    if (busy)
        return;
    allRows.prepend(newer);
    rowsChanged();
}

void TableWidget::rowsChanged()
{
    pages = perPage > 0 ? int((allRows.size() + perPage - 1) / perPage) : 0;
    if (current >= pages)
        current = 0;
    showTotal();
    showPageCount();
    insert_data(current);
}

void TableWidget::showPageCount()
{
    // The pages reload every few seconds; a selector rebuilt each time would lose the page the user
    // is picking in its open list.
    static_cast<PageNumbers *>(pageNumbers)->setCount(pages);
}

void TableWidget::insert_data(int p)
{
    // Whoever asks, the table shows a page that exists: a request before the first or after the
    // last page shows that end, and the selector and buttons always agree with what is shown.
    current = std::clamp(p, 0, std::max(0, pages - 1));
    cells->clearContents();
    const QVector<QVector<QString>> shown = pageRows();
    for (int row = 0; row < shown.size() && row < tableRowCount; ++row)
        for (int column = 0; column < shown[row].size(); ++column)
            cells->setItem(row, column, new QTableWidgetItem(shown[row][column]));
    pageComboBox->setCurrentIndex(pages > 0 ? current : -1);
    firstButton->setEnabled(current > 0);
    upButton->setEnabled(current > 0);
    nextButton->setEnabled(current < pages - 1);
    lastButton->setEnabled(current < pages - 1);
}

template <typename Step> void TableWidget::navigate(Step step)
{
    busy = true;
    step();
    busy = false;
}

void TableWidget::firstpage()
{
    navigate([this] { insert_data(0); });
}

void TableWidget::uppage()
{
    navigate([this] { insert_data(current - 1); });
}

void TableWidget::nextpage()
{
    navigate([this] { insert_data(current + 1); });
}

void TableWidget::lastpage()
{
    navigate([this] {
        if (pages > 0)
            insert_data(pages - 1);
    });
}

void TableWidget::jump_page(int i)
{
    navigate([this, i] { insert_data(i); });
}

void TableWidget::initTexts()
{
    labelTexts = {tr("Current page:"), tr("All pages:0"), tr("Total:"), tr("pages")};
    pageLabel->setText(labelTexts.at(0));
    showTotal();
}

void TableWidget::showTotal()
{
    totalLabel->setText(tr("Total:") + QString::number(pages) + tr("pages"));
}
