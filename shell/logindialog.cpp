#include "logindialog.h"
#include "ui_logindialog.h"

#include "core/accesspasswords.h"
#include "comm/devicedata.h"

LoginDialog::LoginDialog(QWidget *parent) : FramelessDialog(parent), ui(std::make_unique<Ui::LoginDialog>())
{
    ui->setupUi(this);
    setUpFrame(":/images/loginbg.png", QRect(277, 6, 28, 20), "border-image:url(:/images/close_leave.png)");
    setWindowTitle(tr("Login"));
    ui->iconlabel->setStyleSheet("border-image:url(:images/traymenu/Pelmarovisto.png)");
    ui->tiplabel->hide();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::on_okBtn_clicked()
{
    const AccessKind kind = tcp.loginMode == 1 ? AccessKind::Factory : AccessKind::Maintenance;
    if (checkAccessPassword(accessPasswordPath(), kind, ui->passwordEdit->text())) {
        accept();
        return;
    }
    ui->tiplabel->show();
    ui->passwordEdit->clear();
    ui->passwordEdit->setFocus();
}

void LoginDialog::changeEvent(QEvent *event)
{
    FramelessDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setWindowTitle(tr("Login"));
    }
}
