#pragma once

#include "framelessdialog.h"

class Ui_ConfigurationDialog;

/// The factory configuration window. Building it asks the communication worker for one read of the
/// parameter table; the worker's results reach the parameter pages through its two relays, and only
/// while the window exists. It opens behind the factory password and closes with its close button.
class ConfigurationDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit ConfigurationDialog(QWidget *parent = nullptr);
    ~ConfigurationDialog() override;

Q_SIGNALS:
    /// A confirmed write, for every parameter page: address and value as a signed 16-bit number.
    void Success(int address, int value);
    /// The parameter table has been read into tcp.setParam.
    void readSuccess();

public Q_SLOTS:
    void dealSetSuccess(int address, int value);
    void dealReadSuccess();

private:
    Ui_ConfigurationDialog *ui;
};
