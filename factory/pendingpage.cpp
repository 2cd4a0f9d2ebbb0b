/*
 * Takes the window's two results without rows: confirmed writes are stored, reads ignored.
 */
#include "pendingpage.h"

#include "setparamstore.h"

PendingPage::PendingPage(QWidget *parent) : QDialog(parent) {}

void PendingPage::dealSetSuccess(int address, int value)
{
    storeConfirmedWrite(address, value);
}

void PendingPage::dealReadSuccess() {}
