#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class EmailSet : public QDialog
{
    Q_OBJECT

public:
    explicit EmailSet(QWidget *parent = nullptr) : QDialog(parent) { setObjectName("EmailSet"); }
};
