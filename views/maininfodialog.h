#pragma once

#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>

#include "views/flowstrips.h"

class QLabel;

namespace Ui {
class MainInfoDialog;
}

/// The overview page: the four figure tiles, the power-flow picture whose arrows and switches follow
/// the inverter's flow word, the node buttons that lead to the value tables, and Start and Stop.
class MainInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MainInfoDialog(QWidget *parent = nullptr);
    ~MainInfoDialog() override;

Q_SIGNALS:
    /// A node button was pressed: `button` is the navigation group to open (always 1, the value
    /// tables), `index` names the node's page entry and is informational.
    void buttonClicked(int button, int index);

public Q_SLOTS:
    /// Shows the current live values; run once at construction and then every second.
    void refreshMainDialogInfo();

private Q_SLOTS:
    void on_AC_Btn_clicked();
    void on_PV_Btn_clicked();
    void on_Batt_Btn_clicked();
    void on_Load_Btn_clicked();
    void on_starttoolButton_clicked();
    void on_shutdowntoolButton_clicked();

private:
    enum Node { NodeAc, NodePv, NodeBatt, NodeLoad };

    void updateFlowInfo();
    void drawPowerFlow();
    void stopArrows();
    void markLastCommand();
    void setSwitch(QLabel *symbol, bool closed);
    void showArrows(std::initializer_list<QLabel *> lines, FlowStrips::Arrow arrow);

    std::unique_ptr<Ui::MainInfoDialog> ui;
    QTimer refreshTimer;
    /// The form's strips line_1 .. line_12, which mark where the arrows run.
    std::array<QLabel *, 12> strips{};
    /// Draws the arrows of all strips; owned by the page as its child.
    FlowStrips *arrows = nullptr;
    int statusWord = 0;
    std::array<int, 16> statusBit{};
    /// Path codes 0..3: load, grid, inverter, battery, PV.
    std::array<int, 5> flowCode{};
    /// Tooltips of the AC, PV, Batt and Load nodes.
    std::array<QString, 4> nodeTip;
};
