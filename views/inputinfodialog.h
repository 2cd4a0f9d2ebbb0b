#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class InputInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit InputInfoDialog(QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName("InputInfoDialog");
    }
};
