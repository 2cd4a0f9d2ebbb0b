#include "maininfodialog.h"

#include <QReadLocker>

#include <algorithm>

#include "views/batterystatus.h"
#include "core/commandqueue.h"
#include "comm/devicedata.h"
#include "core/settings.h"
#include "ui_maininfodialog.h"

namespace {

constexpr int startRegister = 49;
constexpr int shutdownRegister = 50;
constexpr uint16_t commandValue = 0xFFFF;

// Tonnes of CO2 avoided per MWh are taken as 0.97, so kWh of generation give kg.
constexpr double co2PerKwh = 0.97;

const char *const openSwitchStyle = "background-image:url(:/images/gif/open.png)";
const char *const closedSwitchStyle = "background-image:url(:/images/gif/Lateral_black.png)";
const char *const flowPictureStyle = "background-image:url(:/images/gif/baseflow.png)";

// The node pictures carry the nodes' names, drawn once for the English pages and once, under zh/, for
// the Chinese ones. A page shows those of the language its texts are in: the Chinese catalogue
// translates this mark, and without a catalogue it comes back as it is.
bool textsInChinese()
{
    return MainInfoDialog::tr("English", "the language of the page's texts, named in it") !=
           QLatin1String("English");
}

} // namespace

MainInfoDialog::MainInfoDialog(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::MainInfoDialog>())
{
    ui->setupUi(this);
    if (textsInChinese()) {
        for (QPushButton *node : {ui->AC_Btn, ui->PV_Btn, ui->Batt_Btn, ui->Load_Btn})
            node->setStyleSheet(node->styleSheet().replace(":/images/gif/", ":/images/zh/gif/"));
    }
    // The switches show only their symbol, which the first linked refresh puts there.
    for (QLabel *symbol : {ui->switch_ac, ui->switch_load, ui->switch_inv})
        symbol->clear();
    strips = {ui->line_1, ui->line_2, ui->line_3, ui->line_4,  ui->line_5,  ui->line_6,
              ui->line_7, ui->line_8, ui->line_9, ui->line_10, ui->line_11, ui->line_12};
    // One widget draws the arrows of every strip, just above the picture: a step of the moving
    // arrows then repaints that one widget, not twelve labels and the picture and window behind
    // them. The labels only mark the places.
    QList<QRect> places;
    for (QLabel *strip : strips) {
        places.append(strip->geometry());
        strip->hide();
    }
    arrows = new FlowStrips(ui->flow_label, places);
    arrows->stackUnder(ui->line_1);
    refreshMainDialogInfo();
    connect(&refreshTimer, &QTimer::timeout, this, &MainInfoDialog::refreshMainDialogInfo);
    refreshTimer.start(1000);
}

MainInfoDialog::~MainInfoDialog()
{
    refreshTimer.stop();
}

void MainInfoDialog::refreshMainDialogInfo()
{
    markLastCommand();
    if (tcp.linkStatus != linkSuccessful) {
        for (QLabel *value : {ui->pvpower_value, ui->daygen_value, ui->totalgen_value, ui->co2_value})
            value->clear();
        // Set again only when something changed it: a new style sheet repaints the whole picture.
        if (ui->flow_label->styleSheet() != QLatin1String(flowPictureStyle))
            ui->flow_label->setStyleSheet(flowPictureStyle);
        // Switches and tooltips keep what the last linked refresh showed; only the arrows stop.
        stopArrows();
        return;
    }
    QString pvPower, dayGen, totalGen;
    {
        QReadLocker locker(&tcpLock);
        pvPower = tcp.realParam[18];
        dayGen = tcp.realParam[21];
        totalGen = tcp.realParam[23];
    }
    ui->pvpower_value->setText(pvPower + "W");
    ui->daygen_value->setText(dayGen + "kWH");
    ui->totalgen_value->setText(totalGen + "kWH");
    // A total that is not a number counts as nothing generated.
    ui->co2_value->setText(QString::number(totalGen.toDouble() * co2PerKwh, 'f', 2) + "kg");
    updateFlowInfo();
    drawPowerFlow();
}

void MainInfoDialog::updateFlowInfo()
{
    std::array<QString, realParamCount> live;
    {
        QReadLocker locker(&tcpLock);
        live = tcp.realParam;
    }
    // The device sends the flow word in hexadecimal; anything unreadable means no path is active.
    statusWord = live[29].toInt(nullptr, 16);
    statusBit.fill(0);
    for (int bit = 0; bit < int(statusBit.size()); ++bit)
        statusBit[bit] = (statusWord >> bit) & 1;
    statusWord = 0;
    for (int i = 0; i < int(flowCode.size()); ++i)
        flowCode[i] = 2 * statusBit[2 * i + 1] + statusBit[2 * i];

    const auto lines = [](const QString &a, const QString &b, const QString &c) {
        return a + "\n" + b + "\n" + c;
    };
    nodeTip[NodeAc] = lines(tr("Volt:") + live[9] + "V", tr("Freq:") + live[8] + "Hz",
                            tr("ApparentPower:") + live[10] + "VA");
    nodeTip[NodePv] =
        lines(tr("Volt:") + live[16] + "V", tr("Current:") + live[17] + "A", tr("Power:") + live[18] + "W");
    nodeTip[NodeBatt] = lines(tr("Volt:") + live[6] + "V", tr("Current:") + live[7] + "A",
                              tr("Status:") + batteryStatusWord("MainInfoDialog", live[5]));
    nodeTip[NodeLoad] = lines(tr("Volt:") + live[24] + "V", tr("Current:") + live[25] + "A",
                              tr("Active Power:") + live[26] + "W");
}

void MainInfoDialog::drawPowerFlow()
{
    using Arrow = FlowStrips::Arrow;
    // A strip whose arrows stay as they were is not touched: the arrows go on moving without a jump,
    // and a refresh repaints only what it changed.

    // Load side of the AC line: only power towards the load is drawn.
    switch (flowCode[0]) {
    case 0:
        showArrows({ui->line_3, ui->line_4}, Arrow::None);
        setSwitch(ui->switch_load, false);
        break;
    case 1:
        showArrows({ui->line_3, ui->line_4}, Arrow::Right);
        setSwitch(ui->switch_load, true);
        break;
    default:
        showArrows({ui->line_3, ui->line_4}, Arrow::None);
        break;
    }

    // Grid line: 1 feeds the grid (towards the AC node), 2 draws from it.
    switch (flowCode[1]) {
    case 0:
        showArrows({ui->line_1, ui->line_2}, Arrow::None);
        setSwitch(ui->switch_ac, false);
        break;
    case 1:
        showArrows({ui->line_1, ui->line_2}, Arrow::Left);
        setSwitch(ui->switch_ac, true);
        break;
    case 2:
        showArrows({ui->line_1, ui->line_2}, Arrow::Right);
        setSwitch(ui->switch_ac, true);
        break;
    default:
        showArrows({ui->line_1, ui->line_2}, Arrow::None);
        break;
    }

    // DC bus through the inverter and up the riser: 1 inverts, 2 rectifies.
    switch (flowCode[2]) {
    case 0:
        showArrows({ui->line_7, ui->line_8, ui->line_9, ui->line_10}, Arrow::None);
        setSwitch(ui->switch_inv, false);
        break;
    case 1:
        showArrows({ui->line_7, ui->line_8, ui->line_9}, Arrow::Right);
        showArrows({ui->line_10}, Arrow::Up);
        setSwitch(ui->switch_inv, true);
        break;
    case 2:
        showArrows({ui->line_7, ui->line_8, ui->line_9}, Arrow::Left);
        showArrows({ui->line_10}, Arrow::Down);
        setSwitch(ui->switch_inv, true);
        break;
    default:
        showArrows({ui->line_7, ui->line_8, ui->line_9, ui->line_10}, Arrow::None);
        break;
    }

    // Battery line: 1 discharges towards the bus, 2 charges. It has no switch.
    const int battery = flowCode[3];
    showArrows({ui->line_11, ui->line_12}, battery == 1   ? Arrow::Up
                                           : battery == 2 ? Arrow::Down
                                                          : Arrow::None);

    // PV line: power only ever comes from the panels.
    showArrows({ui->line_5, ui->line_6}, flowCode[4] == 1 ? Arrow::Right : Arrow::None);

    ui->AC_Btn->setToolTip(nodeTip[NodeAc]);
    ui->PV_Btn->setToolTip(nodeTip[NodePv]);
    ui->Batt_Btn->setToolTip(nodeTip[NodeBatt]);
    ui->Load_Btn->setToolTip(nodeTip[NodeLoad]);
}

void MainInfoDialog::showArrows(std::initializer_list<QLabel *> lines, FlowStrips::Arrow arrow)
{
    for (QLabel *line : lines)
        arrows->setArrow(int(std::find(strips.cbegin(), strips.cend(), line) - strips.cbegin()), arrow);
}

void MainInfoDialog::setSwitch(QLabel *symbol, bool closed)
{
    // An open blade is taller than the line and stands above it; a closed one continues the line.
    struct Places
    {
        QLabel *symbol;
        QRect open, closed;
    };
    const Places places[] = {{ui->switch_ac, {342, 170, 32, 25}, {342, 184, 32, 10}},
                             {ui->switch_load, {618, 170, 32, 25}, {618, 184, 32, 10}},
                             {ui->switch_inv, {545, 262, 32, 25}, {545, 278, 32, 10}}};
    for (const Places &p : places) {
        if (p.symbol != symbol)
            continue;
        symbol->setGeometry(closed ? p.closed : p.open);
        // A style sheet set again repaints the symbol even when it is the same.
        const QLatin1String style(closed ? closedSwitchStyle : openSwitchStyle);
        if (symbol->styleSheet() != style)
            symbol->setStyleSheet(style);
    }
}

void MainInfoDialog::stopArrows()
{
    for (int strip = 0; strip < int(strips.size()); ++strip)
        arrows->setArrow(strip, FlowStrips::Arrow::None);
}

void MainInfoDialog::markLastCommand()
{
    QFont start = ui->starttoolButton->font();
    start.setUnderline(deviceStartFlag);
    ui->starttoolButton->setFont(start);
    QFont stop = ui->shutdowntoolButton->font();
    stop.setUnderline(deviceShutdownFlag);
    ui->shutdowntoolButton->setFont(stop);
}

void MainInfoDialog::on_AC_Btn_clicked()
{
    Q_EMIT buttonClicked(1, 2);
}

void MainInfoDialog::on_PV_Btn_clicked()
{
    Q_EMIT buttonClicked(1, 3);
}

void MainInfoDialog::on_Batt_Btn_clicked()
{
    Q_EMIT buttonClicked(1, 4);
}

void MainInfoDialog::on_Load_Btn_clicked()
{
    Q_EMIT buttonClicked(1, 7);
}

void MainInfoDialog::on_starttoolButton_clicked()
{
    queueCommand(paramSetTemp, startRegister, commandValue);
    deviceStartFlag = true;
    deviceShutdownFlag = false;
    markLastCommand();
}

void MainInfoDialog::on_shutdowntoolButton_clicked()
{
    queueCommand(paramSetTemp, shutdownRegister, commandValue);
    deviceStartFlag = false;
    deviceShutdownFlag = true;
    markLastCommand();
}
