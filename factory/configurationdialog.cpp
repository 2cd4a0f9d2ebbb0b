#include "configurationdialog.h"
#include "ui_configurationdialog.h"

#include "settings.h"

ConfigurationDialog::ConfigurationDialog(QWidget *parent)
    : FramelessDialog(parent), ui(new Ui_ConfigurationDialog)
{
    // Asked first, so the read is on its way while the window is being built; nothing waits for it.
    readParamRequest = true;
    ui->setupUi(this);
    setUpFrame(":/images/configurationbg.png", QRect(755, 8, 28, 20),
               "border-image: url(:/images/close_leave.png)");
    ui->iconlabel->setStyleSheet(
        "border-image:url(:images/traymenu/Pelmarovisto.png);background:transparent;");
}

ConfigurationDialog::~ConfigurationDialog()
{
    delete ui;
}

void ConfigurationDialog::dealSetSuccess(int address, int value)
{
    emit Success(address, value);
}

void ConfigurationDialog::dealReadSuccess()
{
    emit readSuccess();
}
