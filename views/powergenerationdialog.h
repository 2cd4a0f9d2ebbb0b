#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class PowerGenerationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PowerGenerationDialog(QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName("PowerGenerationDialog");
    }
};
