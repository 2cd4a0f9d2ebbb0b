#include "loadinganimation.h"

#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QWidget>

QLabel *startLoadingAnimation(QWidget *page)
{
    // Disabled as a whole, the page takes no second click until the picture is gone.
    page->setEnabled(false);
    auto *label = new QLabel(page);
    label->setGeometry(339, 250, 66, 66);
    label->setStyleSheet(QStringLiteral("background:transparent;"));
    label->show();
    // The movie belongs to the label, so it goes with it.
    auto *movie = new QMovie(QStringLiteral(":/images/flowimage/loading.gif"), QByteArray(), label);
    label->setMovie(movie);
    movie->start();
    return label;
}

void endLoadingAnimation(QWidget *page, QLabel *label)
{
    page->setEnabled(true);
    delete label;
}

void showLoadingAnimation(QWidget *page)
{
    QLabel *label = startLoadingAnimation(page);
    QTimer::singleShot(1000, label, [page, label] { endLoadingAnimation(page, label); });
}
