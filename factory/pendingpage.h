#pragma once

#include <QDialog>

/// A page of the factory window whose rows have not been built yet. It takes the window's two
/// results as every page does: a confirmed write is stored into tcp.setParam, so the table stays
/// what the device holds whichever pages are shown.
class PendingPage : public QDialog
{
    Q_OBJECT

public:
    explicit PendingPage(QWidget *parent = nullptr);

public Q_SLOTS:
    void dealSetSuccess(int address, int value);
    void dealReadSuccess();
};
