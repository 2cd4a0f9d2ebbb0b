#include "loadinganimation.h"

#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QWidget>

void showLoadingAnimation(QWidget *page)
{
    // Disabled as a whole, the page takes no second click until the picture is gone.
    page->setEnabled(false);
    auto *label = new QLabel(page);
    label->setGeometry(339, 250, 66, 66);
    label->setStyleSheet(QStringLiteral("background:transparent;"));
    label->show();
    auto *movie = new QMovie(QStringLiteral(":/images/flowimage/loading.gif"), QByteArray(), page);
    label->setMovie(movie);
    movie->start();
    QTimer::singleShot(1000, label, [page, label, movie] {
        page->setEnabled(true);
        movie->stop();
        delete label;
        delete movie;
    });
}
