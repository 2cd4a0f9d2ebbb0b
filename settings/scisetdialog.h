#pragma once

#include <QDialog>

#include "setparamstore.h"

/// Navigation page, still empty: the main window shows it in its place until its content lands.
class SCISetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SCISetDialog(QWidget *parent = nullptr) : QDialog(parent) { setObjectName("SCISetDialog"); }

public Q_SLOTS:
    /// The communication worker has read the parameter table.
    void dealReadSuccess() {}
    /// The communication worker has written one register (address, value as signed 16 bits).
    void dealSetSuccess(int address, int value) { storeConfirmedWrite(address, value); }
};
