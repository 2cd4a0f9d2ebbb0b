/*
 * Builds the factory configuration window: a list of seven page names and a stack of seven
 * parameter pages, created in the same order so that a clicked row's index is also its page's
 * index. Clicks reach the stack through currentItemChanged. The worker's write confirmations and
 * table reads arrive at dealSetSuccess and dealReadSuccess, which re-emit them as Success and
 * readSuccess; relayTo connects these to every page. Language changes retranslate the form after
 * the base class has handled the event.
 */
#include "configurationdialog.h"
#include "ui_configurationdialog.h"

#include <QEvent>
#include <QListWidgetItem>

#include "factory/bmsdialog.h"
#include "factory/calibrationdialog.h"
#include "factory/controlparamdialog.h"
#include "factory/faultparamdialog.h"
#include "factory/ongridparamdialog.h"
#include "factory/rateinfodialog.h"
#include "core/settings.h"
#include "factory/wtdialog.h"

ConfigurationDialog::ConfigurationDialog(QWidget *parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::ConfigurationDialog>())
{
    ui->setupUi(this);
    // Asked before the pages exist; the worker serves it on a later pass, after the shell has
    // connected its results to this window.
    readParamRequest = true;
    setUpFrame(":/images/configurationbg.png", QRect(755, 8, 28, 20),
               "border-image: url(:/images/close_leave.png)");
    setWindowTitle(tr("Parameter Set"));
    ui->iconlabel->setStyleSheet("border-image:url(:images/traymenu/Pelmarovisto.png)");

    const QString names[] = {tr("RateInfo"),   tr("OnGridParam"), tr("ControlParam"), tr("CalibrateParam"),
                             tr("FaultParam"), tr("BMSParam"),    tr("WTParam")};
    // The count of seven must match both names and pages, because the row number is also the stack
    // index.
    for (int row = 0; row < 7; ++row) {
        auto *item = new QListWidgetItem(tr("%1").arg(names[row]));
        ui->listWidget->insertItem(row, item);
        item->setSizeHint(QSize(150, 40));
        item->setTextAlignment(Qt::AlignCenter);
    }
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->setStyleSheet(
        "QListWidget::item:leave{border:none;background-color:rgb(224,224,224);color:black;}"
        "QListWidget::item:hover{border:none;background-color:rgb(209,209,209);color:black;}"
        "QListWidget::item:selected{border:none;background-color:rgb(255,255,255);color:black;}"
        "QListWidget{border:none;}");
    // Exactly seven rows of 40; the list takes no keyboard input, only clicks change the page.
    ui->listWidget->setGeometry(2, 36, 145, 280);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);

    rateInfoDialog = new RateInfoDialog;
    onGridParamDialog = new OnGridParamDialog;
    controlParamDialog = new ControlParamDialog;
    calibrationDialog = new CalibrationDialog;
    faultParamDialog = new FaultParamDialog;
    bmsDialog = new BMSDialog;
    wtDialog = new WTDialog;
    // The page order must match names: swapping two entries here without swapping them there makes
    // a row open the wrong page.
    QWidget *const pages[] = {rateInfoDialog,    onGridParamDialog, controlParamDialog,
                              calibrationDialog, faultParamDialog,  bmsDialog,
                              wtDialog};
    // insertWidget gives the stack ownership of pages that were created without a parent, so they
    // are deleted with the window.
    for (int index = 0; index < 7; ++index)
        ui->stackedWidget->insertWidget(index, pages[index]);

    connect(ui->listWidget, &QListWidget::itemClicked, this, &ConfigurationDialog::itemClickedSlot);
    connect(this, &ConfigurationDialog::currentItemChanged, ui->stackedWidget,
            &QStackedWidget::setCurrentIndex);
    // No click has happened yet, so the first row is selected and the first page shown to keep
    // list and stack in step.
    ui->listWidget->item(0)->setSelected(true);
    ui->stackedWidget->setCurrentIndex(0);

    // A page left out of this call receives neither result and keeps showing the table as it was
    // when it was built.
    relayTo(rateInfoDialog, onGridParamDialog, controlParamDialog, calibrationDialog, faultParamDialog,
            bmsDialog, wtDialog);
}

ConfigurationDialog::~ConfigurationDialog() = default;

// Every confirmation and every read goes to all pages, in stack order, whichever page queued the
// command and whichever is shown: each refreshes from the table, where the worker has put the
// confirmed value.
template <class... Pages> void ConfigurationDialog::relayTo(Pages *...pages)
{
    (connect(this, &ConfigurationDialog::Success, pages, &Pages::dealSetSuccess), ...);
    (connect(this, &ConfigurationDialog::readSuccess, pages, &Pages::dealReadSuccess), ...);
}

void ConfigurationDialog::itemClickedSlot(QListWidgetItem *item)
{
    emit currentItemChanged(ui->listWidget->row(item));
}

void ConfigurationDialog::dealSetSuccess(int address, int value)
{
    emit Success(address, value);
}

void ConfigurationDialog::dealReadSuccess()
{
    emit readSuccess();
}

void ConfigurationDialog::changeEvent(QEvent *event)
{
    // The base class handles the event first; retranslation only applies to texts set by the form.
    FramelessDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
