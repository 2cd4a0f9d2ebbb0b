#include "bmsdialog.h"

BMSDialog::BMSDialog(QWidget *parent) : PendingPage(parent) {}
