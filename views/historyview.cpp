#include "historyview.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>

void setUpHistoryDate(QDateEdit *edit, const QDate &today)
{
    edit->setCalendarPopup(true);
    edit->setDate(today);
    edit->calendarWidget()->setSelectionMode(QCalendarWidget::SingleSelection);
    edit->calendarWidget()->setStyleSheet("background-color:auto;");
}

QString printedTitleCells(const QStringList &titles, const QStringList &widths)
{
    QString html;
    for (int i = 0; i < titles.size(); ++i)
        html += QString("<td width=\"%1\">").arg(widths.value(i)) + titles.at(i) + "</td>";
    return html;
}

QString printedDayHeader(const QString &dateLine, const QStringList &titles, const QStringList &widths)
{
    QString html = "<table width=\"100%\" style=\"font-weight:bolder; border:0px\"><tr><td width=\"30%\">";
    html += dateLine;
    html += "</td></tr></table><br><table width=\"100%\" border=1 cellspacing=0>"
            "<tr style=\"font-weight:bolder\">";
    html += printedTitleCells(titles, widths) + "</tr>";
    return html;
}

QString printedRows(const TextRows &rows)
{
    QString html;
    // The cells come from the history files, which anyone can edit: they must stay text.
    for (const QVector<QString> &row : rows) {
        html += "<tr>";
        for (const QString &cell : row)
            html += "<td>" + cell.toHtmlEscaped() + "</td>";
        html += "</tr>";
    }
    html += "</table>";
    return html;
}
