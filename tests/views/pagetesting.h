#pragma once

#include <QCoreApplication>
#include <QTranslator>
#include <QWriteLocker>
#include <QtTest>

#include <memory>

#include "comm/devicedata.h"

/// Replaces every live value by the given entries; the others become empty.
inline void setLive(const QMap<int, QString> &entries)
{
    QWriteLocker locker(&tcpLock);
    tcp.realParam.fill(QString());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        tcp.realParam[it.key()] = it.value();
}

/// Builds a page with the Chinese catalogue installed, as the program does when the language is set;
/// null when the catalogue cannot be loaded.
template <class Page> std::unique_ptr<Page> buildInChinese()
{
    QTranslator chinese;
    if (!chinese.load(":/language/ch.qm"))
        return nullptr;
    QCoreApplication::installTranslator(&chinese);
    auto page = std::make_unique<Page>();
    QCoreApplication::removeTranslator(&chinese);
    return page;
}

/// Rows "entry5", "english", "chinese": the battery status words, and texts that are none of them.
inline void addBatteryWordRows()
{
    QTest::addColumn<QString>("entry5");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    const char *const rows[][3] = {
        {"0", "None", "无"},
        {"1", "SelfTest", "自检"},
        {"2", "Floating Charging", "浮充"},
        {"3", "Constant Charging", "均充"},
        {"4", "Discharging", "放电"},
        {"5", "Charge Finished", "充满"},
        {"6", "Waiting for Charging", "等待充电中"},
        {"7", "", ""},
        {"", "", ""},
        {" 3", "", ""},
    };
    for (const auto &r : rows)
        QTest::addRow("\"%s\"", r[0]) << QString(r[0]) << QString(r[1]) << QString::fromUtf8(r[2]);
}
