/*
 * Edits the program settings on a working copy. The constructor copies the shared publicParam
 * under settingsLock and fills the form from that copy, and each control's slot then writes only
 * into publicParamTemp. Set copies the working copy back under the write lock, calls
 * writePublicParam() and applies the start-at-login choice. Export zips the folder in
 * pathParam.paramDir, import unpacks a chosen zip into it, and Resume Defaults deletes its plain
 * files. These three act on the folder at once and leave the working copy as it is.
 */
#include "publicparamdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include "ui_publicparamdialog.h"

#include "platform/autostart.h"
#include "shell/filedialogs.h"
#include "core/folders.h"
#include "shell/loadinganimation.h"
#include "settings/packzip.h"
#include "core/settings.h"

PublicParamDialog::PublicParamDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::PublicParamDialog>())
{
    ui->setupUi(this);
    // loadWorkingCopy must come first, because fillForm reads the working copy. The combo box and
    // spin box signals that fillForm sets off write back into that same copy.
    loadWorkingCopy();
    fillForm();
}

PublicParamDialog::~PublicParamDialog() = default;

void PublicParamDialog::loadWorkingCopy()
{
    // A read lock is enough here: others may read the shared settings at the same time, but none
    // can change them while they are copied.
    QReadLocker locker(&settingsLock);
    publicParamTemp = publicParam;
}

void PublicParamDialog::fillForm()
{
    // Any stored language but 0 is Chinese to the start-up, so it shows as Chinese here.
    ui->languagecomboBox->setCurrentIndex(publicParamTemp.language != 0 ? 1 : 0);
    // setChecked emits no clicked signal, so these three lines leave the working copy as it was.
    ui->autostartcheckBox->setChecked(publicParamTemp.autoRunFlag);
    ui->minitostraycheckBox->setChecked(publicParamTemp.toTrayFlag);
    ui->closetoexitcheckBox->setChecked(publicParamTemp.immediatelyClosedFlag);
    // A stored period below 10 shows as 10 without a change signal, so the working copy keeps it
    // until the user turns the box; one above 600 is clamped and taken as 600.
    ui->datasavetimespinBox->setValue(publicParamTemp.dataSaveTime);
}

void PublicParamDialog::on_languagecomboBox_currentIndexChanged(int index)
{
    // The combo box index is stored as the language, so after a change it is always 0 or 1.
    publicParamTemp.language = index;
}

void PublicParamDialog::on_autostartcheckBox_clicked(bool checked)
{
    publicParamTemp.autoRunFlag = checked;
}

void PublicParamDialog::on_minitostraycheckBox_clicked(bool checked)
{
    publicParamTemp.toTrayFlag = checked;
}

void PublicParamDialog::on_closetoexitcheckBox_clicked(bool checked)
{
    publicParamTemp.immediatelyClosedFlag = checked;
}

void PublicParamDialog::on_datasavetimespinBox_valueChanged(int value)
{
    publicParamTemp.dataSaveTime = value;
}

void PublicParamDialog::on_setBtn_clicked()
{
    // The animation keeps the page disabled for one second, so a second click on Set cannot come
    // straight after this one.
    showLoadingAnimation(this);
    {
        QWriteLocker locker(&settingsLock);
        // The lock is released at the end of this block, before writePublicParam(), so readers
        // wait only for the copy.
        publicParam = publicParamTemp;
    }
    writePublicParam();
    // The working copy equals publicParam at this point, so start at login follows what was just
    // stored.
    setAutoRun(publicParamTemp.autoRunFlag);
}

void PublicParamDialog::setAutoRun(bool on)
{
    // Set reports nothing either way; setAutoRun leaves a warning with the reason.
    ::setAutoRun(on, QCoreApplication::applicationFilePath());
}

void PublicParamDialog::showTip(const QString &text)
{
    QMessageBox box(QMessageBox::Information, tr("Tip"), text);
    box.addButton(tr("Ok"), QMessageBox::AcceptRole);
    box.exec();
}

bool PublicParamDialog::confirm(const QString &title, const QString &question)
{
    // Escape and the window's close button count as Cancel.
    QMessageBox box(QMessageBox::Information, title, question);
    QPushButton *ok = box.addButton(tr("Ok"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == ok;
}

void PublicParamDialog::on_resumeBtn_clicked()
{
    // Nothing is removed unless Ok is pressed.
    if (!confirm(tr("Resume Configuration"), tr("The current configuration will be lost  if resume default "
                                                "configuration file,confirm to continue?")))
        return;

    // Plain files only: sub-folders stay, and a link is not followed out of the folder.
    const QDir dir(pathParam.paramDir);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::Reversed);
    // A file that cannot be removed is logged, and the loop goes on to the rest; the user sees no
    // message.
    for (const QString &name : names) {
        const QString path = QString("%1/%2").arg(pathParam.paramDir, name);
        if (!QFile::remove(path))
            qWarning("Resume Defaults cannot remove %s", qPrintable(path));
    }
}

void PublicParamDialog::on_saveBtn_clicked()
{
    // A name typed without a suffix gets ".zip". A cancelled dialog gives an empty name, which
    // stays empty and ends the export below.
    const QString fileName =
        withDefaultSuffix(fileDialogs().saveFileName(this, tr("Save AS"), QDir::homePath() + "/*.zip",
                                                     tr("Configuration file(*.zip)"), QStringLiteral("zip")),
                          QStringLiteral("zip"));
    if (fileName.isEmpty())
        return;
    PackZip pack(pathParam.paramDir + "/", fileName);
    if (!pack.zip())
        showTip(tr("The profile was not exported: %1.").arg(pack.errorString()));
}

void PublicParamDialog::on_browseBtn_clicked()
{
    // The question comes before the file is chosen, so cancelling the file dialog after Ok still
    // changes nothing.
    if (!confirm(tr("Import file"), tr("The current configuration will be lost  if use this configuration "
                                       "file,confirm to continue?")))
        return;

    const QString fileName = fileDialogs().openFileName(this, tr("Import File"), QDir::homePath() + "/*.zip",
                                                        tr("Configuration File(*.zip)"));
    if (fileName.isEmpty())
        return;
    QString reason;
    // Unpacked shows no message; the other two results show the reason PackZip filled in. The
    // working copy and the form are not reloaded here.
    switch (PackZip::unzip(fileName, pathParam.paramDir, &reason)) {
    case PackZip::UnzipResult::Unpacked:
        break;
    case PackZip::UnzipResult::Refused:
        showTip(tr("The profile was not imported, nothing was changed: %1.").arg(reason));
        break;
    case PackZip::UnzipResult::Incomplete:
        showTip(tr("The profile was imported only in part: %1.").arg(reason));
        break;
    }
}
