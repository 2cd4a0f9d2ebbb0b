/*
 * Turns a date edit into a single-day calendar chooser set to the given date, with the popup's
 * background style reset to auto.
 */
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
