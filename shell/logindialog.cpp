#include "logindialog.h"
#include "ui_logindialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

#include "core/accesspasswords.h"
#include "comm/devicedata.h"
#include "platform/helpertool.h"

namespace {

// `text` with the command in place of its "%1", as rich text in which the command is a line of its
// own that never wraps: broken at a "--", a "/" or a blank, the parts a person selects and copies
// no longer run.
QString withCommandWhole(const QString &text, const QString &command)
{
    const QString placeholder = QStringLiteral("%1");
    const qsizetype at = text.indexOf(placeholder);
    QString before = at < 0 ? text : text.left(at);
    QString after = at < 0 ? QString() : text.mid(at + placeholder.size());
    while (before.endsWith(QLatin1Char('\n')))
        before.chop(1);
    while (after.startsWith(QLatin1Char('\n')))
        after.remove(0, 1);
    const auto block = [](const QString &part, const char *whiteSpace) {
        return part.isEmpty() ? QString()
                              : QStringLiteral("<div style=\"white-space:%1\">%2</div>")
                                    .arg(QLatin1String(whiteSpace), part.toHtmlEscaped());
    };
    return block(before, "pre-wrap") + block(command, "pre") + block(after, "pre-wrap");
}

// `start` moved the least that puts the `length` from it inside the `room` from `roomStart`.
int within(int start, int length, int roomStart, int room)
{
    return qMax(roomStart, qMin(start, roomStart + room - length));
}

// A box that stays inside the program's main window where it fits there, and on the screen in any
// case. Qt centres it over its parent, the login, which comes up in the middle of the screen
// wherever the main window is: a box as wide as a long command then reaches past the window's edge.
class PlacedMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // Gives the box the size of its text and centres it over the login.
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        const QWidget *window = mainWindow();
        const QRect screen = (window ? window : this)->screen()->availableGeometry();
        const QRect room = window ? window->frameGeometry() & screen : screen;
        const QRect box = frameGeometry();
        const QRect x = box.width() <= room.width() ? room : screen;
        const QRect y = box.height() <= room.height() ? room : screen;
        move(within(box.x(), box.width(), x.x(), x.width()),
             within(box.y(), box.height(), y.y(), y.height()));
    }

private:
    static const QWidget *mainWindow()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (const QWidget *window : windows) {
            if (qobject_cast<const QMainWindow *>(window) && window->isVisible())
                return window;
        }
        return nullptr;
    }
};

} // namespace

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
    PlacedMessageBox box(QMessageBox::Information, tr("Tip"),
                         withCommandWhole(text, passwordToolCommand(kind)), QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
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
