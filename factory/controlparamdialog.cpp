#include "controlparamdialog.h"

ControlParamDialog::ControlParamDialog(QWidget *parent) : PendingPage(parent) {}
