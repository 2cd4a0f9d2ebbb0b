#include "startup.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStartup, "pelmarovisto.startup", QtWarningMsg)

QTranslator *appTranslator = nullptr;
QTranslator *qtTranslator = nullptr;

namespace {

QTranslator *installCatalogue(const QString &path)
{
    auto *translator = new QTranslator;
    const bool loaded = translator->load(path);
    QCoreApplication::installTranslator(translator);
    qCInfo(lcStartup, "Translator %s installed (catalogue %s)", qPrintable(path),
           loaded ? "loaded" : "missing");
    return translator;
}

} // namespace

void showRunningBox()
{
    QMessageBox box(QMessageBox::Warning, "Tip", "The application is running!");
    box.setStyleSheet("background-color: rgb(224, 224, 224);");
    box.addButton("OK", QMessageBox::AcceptRole);
    box.exec();
}

void installTranslators(int language)
{
    if (language == 0)
        return;
    appTranslator = installCatalogue(":/language/ch.qm");
    qtTranslator = installCatalogue(":/language/qt_zh_CN.qm");
}
