#pragma once

#include <memory>

#include "core/accesspasswords.h"
#include "shell/framelessdialog.h"

namespace Ui {
class LoginDialog;
}

/// Asks for the access password that tcp.loginMode selects (1 factory, 0 maintenance) before a
/// protected place opens. Accepted only on the exact password; a wrong one shows the red tip, empties
/// the field and waits for the next try. While that password is not set at all, OK says so and how to
/// set it. Closing it is a cancellation.
class LoginDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    /// The command that sets a password of `kind`, as the dialog names it where none is set: the
    /// password tool where this program finds it (platform/helpertool.h); the same in every
    /// language.
    static QString passwordToolCommand(AccessKind kind);

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void on_okBtn_clicked();

private:
    /// Says that no password of that kind is set and how to set one, and waits until that is read.
    void showNoPassword(AccessKind kind);

    std::unique_ptr<Ui::LoginDialog> ui;
};
