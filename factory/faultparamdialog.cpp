#include "faultparamdialog.h"

FaultParamDialog::FaultParamDialog(QWidget *parent) : PendingPage(parent) {}
