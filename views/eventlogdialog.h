#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class EventLogDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EventLogDialog(QWidget *parent = nullptr) : QDialog(parent) { setObjectName("EventLogDialog"); }
};
