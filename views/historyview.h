#pragma once

class QDate;
class QDateEdit;

/// The date chooser of a history page: a calendar popup on `today` in which one day is chosen.
void setUpHistoryDate(QDateEdit *edit, const QDate &today);
