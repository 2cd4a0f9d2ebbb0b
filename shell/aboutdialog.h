#pragma once

#include <memory>

#include "shell/framelessdialog.h"

namespace Ui {
class AboutDialog;
}

/// The program's logo, version line and notice; OK accepts, the close button cancels.
class AboutDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void on_onBtn_clicked();

private:
    std::unique_ptr<Ui::AboutDialog> ui;
};
