#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class DeviceInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceInfoDialog(QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName("DeviceInfoDialog");
    }
};
