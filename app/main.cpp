#include "resources/fonts.h"
#include "core/globalparams.h"
#include "mainwindow/mainwindow.h"
#include "app/myapplication.h"
#include "core/settings.h"
#include "app/startup.h"

int main(int argc, char *argv[])
{
    MyApplication app(argc, argv);
    // The forms ask for a Windows font family; map it before anything is laid out.
    installFontSubstitutions();
    // A second start still creates the folders and reads the settings before it gives way, and
    // tells the user in the installation's language.
    initGlobalParams();
    installTranslators(publicParam.language);
    if (app.isRunning()) {
        showRunningBox();
        return 0;
    }
    app.quitOnTerminationRequests();

    int status;
    {
        MainWindow window;
        window.show();
        qCInfo(lcStartup, "Window shown");
        status = app.exec();
    }
    // The window has stopped the workers; the instance socket goes with the application object.
    qCInfo(lcStartup, "Workers stopped");
    return status;
}
