#pragma once

// What the tests of the factory pages share: a clean start for the globals the pages use, typing and
// choosing as a user does, and a translator that records every lookup.

#include <QComboBox>
#include <QLineEdit>
#include <QPair>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include "core/commandqueue.h"
#include "comm/devicedata.h"
#include "tests/support/devicepagetesting.h"
#include "core/settings.h"

/// Empty queue and table, no read asked for, the inverter standing by.
inline void resetFactoryState()
{
    takeQueued();
    setParams({});
    readParamRequest = false;
    tcp.inverterStateBit = stateBitStandby;
}

/// Replaces the text of a line edit of the page by typing `text` into it.
inline void typeInto(QWidget &page, const QByteArray &field, const QString &text)
{
    auto *edit = child<QLineEdit>(page, field.constData());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
}

/// Chooses the item with the given text in a combo of the page.
inline void choose(QWidget &page, const QByteArray &combo, const QString &item)
{
    auto *box = child<QComboBox>(page, combo.constData());
    const int index = box->findText(item);
    QVERIFY2(index >= 0, qPrintable(item + " is not an item of " + QString::fromLatin1(combo)));
    box->setCurrentIndex(index);
}

/// Presses a button of the page, named by a computed name.
inline void press(QWidget &page, const QByteArray &button)
{
    click(page, button.constData());
}

/// Shows tab `tab` of the page's tab widget by clicking its tab, as a person does.
inline void showTab(QWidget &page, int tab)
{
    QTabBar *tabBar = child<QTabWidget>(page, "tabWidget")->tabBar();
    QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(tab).center());
}

inline QString textOf(QWidget &page, const QByteArray &field)
{
    return child<QLineEdit>(page, field.constData())->text();
}

/// Records every (context, source) it is asked for and answers "context|source", so a test sees
/// both which context a text was looked up in and that the answer was used.
class RecordingTranslator : public QTranslator
{
public:
    mutable QList<QPair<QString, QString>> asked;

    QString translate(const char *context, const char *source, const char * = nullptr,
                      int = -1) const override
    {
        asked.append({QString::fromUtf8(context), QString::fromUtf8(source)});
        return QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }

    QStringList contextsOf(const QString &source) const
    {
        QStringList contexts;
        for (const auto &pair : asked) {
            if (pair.second == source && !contexts.contains(pair.first))
                contexts << pair.first;
        }
        return contexts;
    }
};
