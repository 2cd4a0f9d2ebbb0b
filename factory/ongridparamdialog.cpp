#include "ongridparamdialog.h"

OnGridParamDialog::OnGridParamDialog(QWidget *parent) : PendingPage(parent) {}
