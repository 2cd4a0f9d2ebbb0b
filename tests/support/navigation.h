#pragma once

#include <QAbstractButton>
#include <QToolBox>
#include <QtTest>

#include "mainwindow/mainwindow.h"
#include "shell/mtoolbtn.h"

/// The tab buttons of the navigation's groups, top to bottom.
inline QList<QAbstractButton *> groupTabs(QToolBox *toolBox)
{
    return toolBox->findChildren<QAbstractButton *>("qt_toolbox_toolboxbutton");
}

/// What a user does: open the entry's group by its tab (when it is not open), then press the entry.
inline void choose(MainWindow &window, int group, int entry)
{
    if (window.navigation()->currentIndex() != group)
        QTest::mouseClick(groupTabs(window.navigation()).at(group), Qt::LeftButton);
    QTest::mouseClick(window.navigationButton(entry), Qt::LeftButton);
}
