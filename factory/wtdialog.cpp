#include "wtdialog.h"

WTDialog::WTDialog(QWidget *parent) : PendingPage(parent) {}
