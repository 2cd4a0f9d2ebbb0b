#pragma once

#include <QDialog>

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class MainInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MainInfoDialog(QWidget *parent = nullptr) : QDialog(parent) { setObjectName("MainInfoDialog"); }

Q_SIGNALS:
    /// A node of the power-flow picture was pressed: the navigation group and entry to open.
    void buttonClicked(int group, int button);
};
