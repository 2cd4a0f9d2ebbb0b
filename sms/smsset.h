#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class SMSSet : public QDialog
{
    Q_OBJECT

public:
    explicit SMSSet(QWidget *parent = nullptr) : QDialog(parent) { setObjectName("SMSSet"); }
};
