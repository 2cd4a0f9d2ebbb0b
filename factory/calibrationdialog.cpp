#include "calibrationdialog.h"

CalibrationDialog::CalibrationDialog(QWidget *parent) : PendingPage(parent) {}
