/*
 * Builds the About dialog on the shared frameless frame, shows the logo on two labels, and sets
 * the translated title again after each language change.
 */
#include "aboutdialog.h"
#include "ui_aboutdialog.h"

namespace {

const char *const logoLook = "border-image:url(:images/traymenu/Pelmarovisto.png);background:transparent;";

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : FramelessDialog(parent), ui(std::make_unique<Ui::AboutDialog>())
{
    // setupUi must run before setUpFrame, because the background picture is scaled to the size the
    // form gives the dialog.
    ui->setupUi(this);
    setUpFrame(":/images/aboutbg.png", QRect(360, 8, 28, 20),
               "border-image: url(:/images/close_leave.png);background:transparent;");
    setWindowTitle(tr("About"));
    ui->icon->setStyleSheet(logoLook);
    ui->iconlabel->setStyleSheet(logoLook);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::on_onBtn_clicked()
{
    accept();
}

void AboutDialog::changeEvent(QEvent *event)
{
    // The base class handles every change first; only a language change retranslates the form.
    FramelessDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setWindowTitle(tr("About"));
    }
}
