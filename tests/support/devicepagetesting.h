#pragma once

// What the tests of the two device pages share: an answerer for the pages' message boxes, the
// parameter table and the command queue as the pages see them.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QLineEdit>
#include <QWriteLocker>
#include <QtTest>

#include <memory>

#include "core/commandqueue.h"
#include "comm/devicedata.h"
#include "comm/setparamstore.h"

/// A message box as the test saw it, and the button it pressed.
struct SeenBox
{
    QString title, text;
    QStringList buttons;
    QString pressed;
};

/// Answers every message box that comes up while it lives: presses the next answer given (or "Ok"
/// when none is left), and keeps what each box showed.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] { answer(); });
        poll.start();
    }

    QStringList answers;
    QList<SeenBox> seen;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == lastBox)
            return;
        lastBox = box;
        SeenBox s{box->windowTitle(), box->text(), {}, answers.isEmpty() ? "Ok" : answers.takeFirst()};
        QAbstractButton *target = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            s.buttons << button->text();
            if (button->text() == s.pressed)
                target = button;
        }
        seen << s;
        if (!target)
            target = box->buttons().value(0);
        QTimer::singleShot(0, target, [target] { QTest::mouseClick(target, Qt::LeftButton); });
    }

    QTimer poll;
    QPointer<QMessageBox> lastBox;
};

using Command = QPair<int, int>; // register, value as 16 bits
Q_DECLARE_METATYPE(QList<Command>)

/// Takes every queued command out of paramSetQueue, oldest first.
inline QList<Command> takeQueued()
{
    QList<Command> commands;
    DeviceCommand command;
    while (takeCommand(command))
        commands << Command(command.address, command.value);
    return commands;
}

/// Replaces the parameter table by the given entries; the others become empty.
inline void setParams(const QMap<int, QString> &entries)
{
    QWriteLocker locker(&tcpLock);
    tcp.setParam.fill(QString());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        tcp.setParam[it.key()] = it.value();
}

/// A write the device confirmed, as the communication worker reports it: the value goes into the
/// parameter table first, then `receiver` (a page, or the factory window that relays to its pages)
/// hears of it.
template <typename Receiver> void confirmWrite(Receiver &receiver, int address, int value)
{
    storeConfirmedWrite(address, value);
    receiver.dealSetSuccess(address, value);
}

template <typename T> T *child(QWidget &page, const char *name)
{
    T *widget = page.findChild<T *>(name);
    if (!widget)
        qFatal("the page has no %s", name);
    return widget;
}

inline void click(QWidget &page, const char *button)
{
    QTest::mouseClick(child<QAbstractButton>(page, button), Qt::LeftButton);
}

/// Types `text` into the password dialog and presses "OK".
inline void typeAndPressOk(QWidget *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>("passwordEdit");
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(dialog->findChild<QAbstractButton *>("okBtn"), Qt::LeftButton);
}
