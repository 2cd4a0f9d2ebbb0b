#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Waits, without blocking the modal loop that is about to run, for a modal window of type T other
// than `previous` and hands it to `act`. Gives up after about 20 s so a missing dialog fails the
// test instead of hanging it.
template <typename T>
void whenModal(const std::function<void(T *)> &act, QWidget *previous = nullptr, int triesLeft = 1000)
{
    QPointer<QWidget> before(previous);
    QTimer::singleShot(20, [act, before, triesLeft] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (modal && modal != before.data() && modal->isVisible())
            act(modal);
        else if (triesLeft > 0)
            whenModal<T>(act, before.data(), triesLeft - 1);
    });
}
