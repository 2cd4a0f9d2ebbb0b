#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class PublicParamDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PublicParamDialog(QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName("PublicParamDialog");
    }
};
