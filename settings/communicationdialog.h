#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CommunicationDialog;
}

/// The link page: how the PC reaches the inverter (COM or USB, port, line settings, slave address),
/// and Connect / Disconnect of the polling. The page edits communicationtemp; nothing reaches the
/// worker or param.ini until Connect.
class CommunicationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CommunicationDialog(QWidget *parent = nullptr);
    ~CommunicationDialog() override;

private Q_SLOTS:
    void on_protocolSelectioncomboBox_currentIndexChanged(int index);
    void on_baudratecomboBox_currentIndexChanged(int index);
    void on_paritybitcomboBox_currentIndexChanged(int index);
    void on_stopbitcomboBox_currentIndexChanged(int index);
    void on_deviceaddresslineEdit_editingFinished();
    void on_startBtn_clicked();
    void on_stopBtn_clicked();
    void on_portcomboBox_currentIndexChanged(int index);

private:
    void loadWorkingCopy();
    void fillForm();

    std::unique_ptr<Ui::CommunicationDialog> ui;
};
