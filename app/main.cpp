#include <QApplication>
#include <QMainWindow>

#include "globalparams.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The folders derive from the application name, so it comes first.
    QApplication::setApplicationName("Pelmarovisto");
    initGlobalParams();

    QMainWindow window;
    window.setWindowTitle("Pelmarovisto");
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
