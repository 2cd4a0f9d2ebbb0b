#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

#include "factory/configurationdialog.h"
#include "tests/factory/factorytesting.h"
#include "tests/support/modal.h"
#include "tests/support/shelltesting.h"
#include "shell/titlebarbuttons.h"

namespace {

const QStringList pageClasses = {"RateInfoDialog",    "OnGridParamDialog", "ControlParamDialog",
                                 "CalibrationDialog", "FaultParamDialog",  "BMSDialog",
                                 "WTDialog"};
const QStringList listNames = {"RateInfo",   "OnGridParam", "ControlParam", "CalibrateParam",
                               "FaultParam", "BMSParam",    "WTParam"};

QListWidget *list(ConfigurationDialog &window)
{
    return window.findChild<QListWidget *>("listWidget");
}

QStackedWidget *stack(ConfigurationDialog &window)
{
    return window.findChild<QStackedWidget *>("stackedWidget");
}

} // namespace

// The factory window: its list and stack, the relay of the worker's results to every page, the
// close button, dragging and the language change.
class TestConfigurationDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetFactoryState(); }

    void buildsItsSevenPages()
    {
        ConfigurationDialog window;
        QVERIFY(readParamRequest); // the read is asked for as the window is built
        QCOMPARE(window.size(), QSize(790, 532));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.windowTitle(), QString("Parameter Set"));
        QCOMPARE(window.findChild<QLabel *>("titlelabel")->text(), QString("Parameter Set"));
        QCOMPARE(window.closeButton()->geometry(), QRect(755, 8, 28, 20));

        QListWidget *names = list(window);
        QCOMPARE(names->geometry(), QRect(2, 36, 145, 280));
        QCOMPARE(names->focusPolicy(), Qt::NoFocus);
        QStringList texts;
        for (int row = 0; row < names->count(); ++row) {
            texts << names->item(row)->text();
            QCOMPARE(names->item(row)->sizeHint(), QSize(150, 40));
        }
        QCOMPARE(texts, listNames);
        QVERIFY(names->item(0)->isSelected());

        QStackedWidget *pages = stack(window);
        QCOMPARE(pages->geometry(), QRect(147, 36, 640, 496));
        QCOMPARE(pages->count(), 7);
        for (int index = 0; index < 7; ++index)
            QCOMPARE(pages->widget(index)->metaObject()->className(), pageClasses[index].toLatin1());
        QCOMPARE(pages->currentIndex(), 0);
    }

    void clickingARowShowsItsPage_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < 7; ++row)
            QTest::newRow(qPrintable(listNames[row])) << row;
    }

    void clickingARowShowsItsPage()
    {
        QFETCH(int, row);
        ConfigurationDialog window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget *names = list(window);
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                          names->visualItemRect(names->item(row)).center());
        QCOMPARE(stack(window)->currentIndex(), row);
        QCOMPARE(stack(window)->currentWidget()->metaObject()->className(), pageClasses[row].toLatin1());
        QCOMPARE(names->selectedItems(), QList<QListWidgetItem *>{names->item(row)});
    }

    // Every confirmation and every read reaches all seven pages, whichever page is shown and whichever
    // queued the command: the rated page, not shown, drops what was typed for the stored value.
    void resultsReachEveryPage()
    {
        setParams({{80, "20"}});
        ConfigurationDialog window;
        stack(window)->setCurrentIndex(3);
        QWidget &rated = *stack(window)->widget(0);
        typeInto(rated, "pre_outputClineEdit", "24");
        confirmWrite(window, 120, -3); // a register of the calibration page
        QCOMPARE(textOf(rated, "pre_outputClineEdit"), QString("20"));

        typeInto(rated, "pre_outputClineEdit", "24");
        {
            QWriteLocker locker(&tcpLock);
            tcp.setParam[80] = "21";
        }
        window.dealReadSuccess();
        QCOMPARE(textOf(rated, "curr_outputClineEdit"), QString("21"));
        QCOMPARE(textOf(rated, "pre_outputClineEdit"), QString("21"));

        // Both relays reach every page.
        for (int index = 0; index < 7; ++index) {
            QWidget *page = stack(window)->widget(index);
            QVERIFY(QObject::disconnect(&window, &ConfigurationDialog::Success, page, nullptr));
            QVERIFY(QObject::disconnect(&window, &ConfigurationDialog::readSuccess, page, nullptr));
        }
    }

    // A confirmation outside the table reaches the pages but changes nothing on them.
    void confirmationOutsideTheTableIsIgnored()
    {
        setParams({{80, "20"}});
        ConfigurationDialog window;
        QWidget &rated = *stack(window)->widget(0);
        typeInto(rated, "pre_outputClineEdit", "24");
        confirmWrite(window, 372, 1);
        confirmWrite(window, -1, 1);
        QCOMPARE(textOf(rated, "pre_outputClineEdit"), QString("24"));
    }

    void closeButtonEndsTheModalRun_data()
    {
        QTest::addColumn<bool>("closes");
        QTest::newRow("closing ends the program's windows") << true;
        QTest::newRow("closing hides") << false;
    }

    void closeButtonEndsTheModalRun()
    {
        QFETCH(bool, closes);
        {
            QWriteLocker locker(&settingsLock);
            publicParam.immediatelyClosedFlag = closes;
            publicParam.toTrayFlag = false;
        }
        ConfigurationDialog window;
        whenModal<ConfigurationDialog>(
            [](ConfigurationDialog *shown) { QTest::mouseClick(shown->closeButton(), Qt::LeftButton); });
        QCOMPARE(window.exec(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
    }

    // A press on the title strip drags the window; a press that a page's edit keeps does not.
    void dragging()
    {
        ConfigurationDialog window;
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dragFrom(window.findChild<QLabel *>("titlelabel"), QPoint(5, 5), QPoint(40, 30));
        QCOMPARE(window.pos(), QPoint(140, 130));
        dragFrom(stack(window)->widget(0)->findChild<QLineEdit *>("pre_outputClineEdit"), QPoint(5, 5),
                 QPoint(40, 30));
        QCOMPARE(window.pos(), QPoint(140, 130));
    }

    // A change of language sets the form's texts again; the list names stay as they were built.
    void languageChange()
    {
        ConfigurationDialog window;
        QTranslator chinese;
        QVERIFY(chinese.load(":/language/ch.qm"));
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QLabel *>("titlelabel")->text(), QString("参数设置"),
                                  5000);
        QCOMPARE(window.windowTitle(), QString("对话框"));
        QCOMPARE(list(window)->item(0)->text(), QString("RateInfo"));
        QCoreApplication::removeTranslator(&chinese);
        QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QLabel *>("titlelabel")->text(), QString("Parameter Set"),
                                  5000);

        // Built in Chinese, the list names and every page are Chinese.
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        ConfigurationDialog chineseWindow;
        QCoreApplication::removeTranslator(&chinese);
        for (int row = 0; row < 7; ++row)
            QVERIFY2(list(chineseWindow)->item(row)->text() != listNames[row], qPrintable(listNames[row]));
    }
};

QTEST_MAIN(TestConfigurationDialog)
#include "tst_configurationdialog.moc"
