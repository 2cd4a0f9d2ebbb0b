#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class DataRecordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DataRecordDialog(QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName("DataRecordDialog");
    }
};
