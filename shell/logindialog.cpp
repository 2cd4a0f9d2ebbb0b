#include "logindialog.h"
#include "ui_logindialog.h"

#include <QMessageBox>

#include "core/accesspasswords.h"
#include "comm/devicedata.h"
#include "platform/helpertool.h"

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
    const QString file = accessPasswordPath();
    // The file is read at every try, so a password set with the tool while the dialog is open counts.
    if (!hasAccessPassword(file, kind)) {
        // No text can open the place: asking for the correct password would send the user guessing.
        ui->passwordEdit->clear();
        showNoPassword(kind);
        ui->passwordEdit->setFocus();
        return;
    }
    if (checkAccessPassword(file, kind, ui->passwordEdit->text())) {
        accept();
        return;
    }
    ui->tiplabel->show();
    ui->passwordEdit->clear();
    ui->passwordEdit->setFocus();
}

QString LoginDialog::passwordToolCommand(AccessKind kind)
{
    return ::passwordToolCommand() +
           (kind == AccessKind::Factory ? QStringLiteral(" --factory") : QStringLiteral(" --maintenance"));
}

void LoginDialog::showNoPassword(AccessKind kind)
{
    const QString text = kind == AccessKind::Factory
                             ? tr("No factory password is set.\n\n"
                                  "Set one with the password tool, as the user who runs this program:\n"
                                  "%1\n"
                                  "(five lower-case letters)")
                             : tr("No maintenance password is set.\n\n"
                                  "Set one with the password tool, as the user who runs this program:\n"
                                  "%1\n"
                                  "(six digits)");
    QMessageBox box(QMessageBox::Information, tr("Tip"), text.arg(passwordToolCommand(kind)), QMessageBox::Ok,
                    this);
    box.exec();
}

void LoginDialog::changeEvent(QEvent *event)
{
    FramelessDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setWindowTitle(tr("Login"));
    }
}
