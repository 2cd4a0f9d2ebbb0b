#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class SMSLogDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SMSLogDialog(QWidget *parent = nullptr) : QDialog(parent) { setObjectName("SMSLogDialog"); }
};
