/*
 * Installs the program's and the toolkit's Chinese catalogues as application-wide translators, and
 * shows the box a second start ends with, logging both to the start-up category.
 * installTranslators has to run before showRunningBox, because the box looks its texts up through
 * whatever translators are installed at that moment. With none installed, the box shows the
 * English source texts.
 */
#include "startup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStartup, "pelmarovisto.startup", QtWarningMsg)

QTranslator *appTranslator = nullptr;
QTranslator *qtTranslator = nullptr;

namespace {

QTranslator *installCatalogue(const QString &path)
{
    // The translator has no parent object; the pointer handed back and kept in the globals is what
    // holds on to it.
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
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("MyApplication", "Tip"),
                    QCoreApplication::translate("MyApplication", "The application is running!"));
    box.setStyleSheet("background-color: rgb(224, 224, 224);");
    box.addButton(QCoreApplication::translate("MyApplication", "OK"), QMessageBox::AcceptRole);
    // What the user is shown, for a check of the language without reading the screen.
    QStringList buttons;
    for (const QAbstractButton *button : box.buttons())
        buttons << button->text();
    qCInfo(lcStartup, "Running box: %s|%s|%s", qUtf8Printable(box.windowTitle()), qUtf8Printable(box.text()),
           qUtf8Printable(buttons.join(',')));
    box.exec();
}

void installTranslators(int language)
{
    // Any value other than 0 installs both catalogues, so 1 and 2 behave alike.
    if (language == 0)
        return;
    appTranslator = installCatalogue(":/language/ch.qm");
    qtTranslator = installCatalogue(":/language/qt_zh_CN.qm");
}
