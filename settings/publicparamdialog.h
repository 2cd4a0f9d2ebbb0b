#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class PublicParamDialog;
}

/// The program settings page: language (next start), start at login, tray and close behaviour,
/// the data-save period, export and import of the settings folder, and Resume Defaults.
class PublicParamDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PublicParamDialog(QWidget *parent = nullptr);
    ~PublicParamDialog() override;

private Q_SLOTS:
    void on_languagecomboBox_currentIndexChanged(int index);
    void on_autostartcheckBox_clicked(bool checked);
    void on_minitostraycheckBox_clicked(bool checked);
    void on_closetoexitcheckBox_clicked(bool checked);
    void on_browseBtn_clicked();
    void on_saveBtn_clicked();
    void on_resumeBtn_clicked();
    void on_datasavetimespinBox_valueChanged(int value);
    void on_setBtn_clicked();

private:
    void loadWorkingCopy();
    void fillForm();
    void setAutoRun(bool on);
    void showTip(const QString &text);
    bool confirm(const QString &title, const QString &question);

    std::unique_ptr<Ui::PublicParamDialog> ui;
};
