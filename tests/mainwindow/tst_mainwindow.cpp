#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBox>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <thread>

#include "comm/devicedata.h"
#include "core/eventtexts.h"
#include "core/folders.h"
#include "shell/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "shell/mtoolbtn.h"
#include "tests/support/navigation.h"
#include "tests/support/textfit.h"
#include "comm/setparamstore.h"
#include "core/settings.h"
#include "shell/titlebarbuttons.h"

namespace {

int boxesAnswered = 0;

// Navigation is what these tests watch: the maintenance page's password is declined by its close
// button and every message box is answered with its first button, so no modal run holds them up.
void dismissModalWindows()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *login = qobject_cast<LoginDialog *>(modal); login && login->isVisible()) {
        QTest::mouseClick(login->closeButton(), Qt::LeftButton);
    } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
        ++boxesAnswered;
        box->buttons().first()->click();
    }
}

QString pageClass(MainWindow &window)
{
    return window.currentPage() ? window.currentPage()->metaObject()->className() : QString();
}

// The tool-box group of each navigation entry.
const int entryGroups[navigationEntryCount] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4};

// The light area that the window's background draws for the pages, inside the frame around it.
const QRect pageArea(192, 50, 804, 615);

// What shows of `widget`: its rectangle in the window, cut by each of its parents.
QRect shownRect(QWidget *widget, QWidget *window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget *parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return shown;
}

QString describe(QWidget *widget, const QRect &shown)
{
    return QString("%1 %2 at %3,%4 %5x%6")
        .arg(widget->metaObject()->className(), widget->objectName())
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height());
}

QList<int> selectedEntries(MainWindow &window)
{
    QList<int> selected;
    for (int i = 0; i < navigationEntryCount; ++i)
        if (window.navigationButton(i)->isSelected())
            selected << i;
    return selected;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    std::unique_ptr<MainWindow> window;
    QTimer modalDismisser;
    QTranslator chinese;

    // Every entry of the navigation, in English and in Chinese.
    void addEveryEntryInBothLanguages()
    {
        QTest::addColumn<bool>("inChinese");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("entry");
        for (bool inChinese : {false, true})
            for (int i = 0; i < navigationEntryCount; ++i)
                QTest::addRow("%s %d", inChinese ? "Chinese" : "English", i)
                    << inChinese << entryGroups[i] << i;
    }

    // The entry's page, chosen as the user chooses it, in the row's language.
    QDialog *chosenPage()
    {
        QFETCH(bool, inChinese);
        QFETCH(int, group);
        QFETCH(int, entry);
        if (inChinese)
            QCoreApplication::installTranslator(&chinese);
        choose(*window, group, entry);
        QCoreApplication::processEvents();
        return window->currentPageEntry() == entry ? window->currentPage() : nullptr;
    }

    // The tool box's look with `group` open: every tab at least 60 px high with its 36 px icon and
    // its title, and every entry of the open group whole between its tab and the next.
    void checkGroupLook(int group)
    {
        QToolBox *toolBox = window->navigation();
        QCoreApplication::processEvents();
        const QList<QAbstractButton *> tabs = groupTabs(toolBox);
        QCOMPARE(tabs.size(), 5);
        const QStringList titles = {"Main", "SysInfo", "Record", "DevSet", "SysSet"};
        for (int i = 0; i < tabs.size(); ++i) {
            QVERIFY2(tabs[i]->height() >= 60,
                     qPrintable(QString("tab %1: %2 px").arg(i).arg(tabs[i]->height())));
            QCOMPARE(toolBox->itemText(i), titles[i]);
            QCOMPARE(toolBox->itemIcon(i).actualSize(QSize(64, 64)), QSize(36, 27));
        }
        QCOMPARE(toolBox->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, toolBox), 36);
        const int top = tabs[group]->geometry().bottom();
        const int bottom = group + 1 < tabs.size() ? tabs[group + 1]->geometry().top() : toolBox->height();
        for (int entry = 0; entry < navigationEntryCount; ++entry) {
            if (entryGroups[entry] != group)
                continue;
            MToolBtn *button = window->navigationButton(entry);
            QVERIFY(button->isVisible());
            const QRect shown(button->mapTo(toolBox, QPoint(0, 0)), button->size());
            QVERIFY2(shown.top() > top && shown.bottom() < bottom,
                     qPrintable(QString("entry %1 at %2..%3, room %4..%5")
                                    .arg(entry)
                                    .arg(shown.top())
                                    .arg(shown.bottom())
                                    .arg(top)
                                    .arg(bottom)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folders.isValid());
        QVERIFY(QDir(folders.path()).mkdir("program"));
        QVERIFY(chinese.load(":/language/ch.qm"));
        initDirectoriesIn(folders.path() + "/data", folders.path() + "/program");
        initEventTexts();
        connect(&modalDismisser, &QTimer::timeout, &dismissModalWindows);
        modalDismisser.start(20);
    }

    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        window.reset();
        QCoreApplication::removeTranslator(&chinese);
    }

    void workersRunWithTheWindowAndStopTogether()
    {
        window.reset();
        {
            QWriteLocker locker(&settingsLock);
            commEnabled = true;
        }
        tcp.inverterStateBit = 40;
        deviceStartFlag = deviceShutdownFlag = true;

        auto built = std::make_unique<MainWindow>();
        const QList<QThread *> workers = built->workers();
        QCOMPARE(workers.size(), 4);
        QVERIFY(qobject_cast<thread::Communication *>(workers[0]));
        QVERIFY(qobject_cast<thread::DataAndEventThread *>(workers[1]));
        QVERIFY(qobject_cast<thread::Email *>(workers[2]));
        QVERIFY(qobject_cast<thread::SMSThread *>(workers[3]));
        for (QThread *worker : workers)
            QVERIFY(worker->isRunning());
        {
            QReadLocker locker(&settingsLock);
            QVERIFY(!commEnabled);
        }
        QCOMPARE(tcp.inverterStateBit.load(), 32);
        QVERIFY(!deviceStartFlag && !deviceShutdownFlag);

        // finished() comes from each worker's own thread just before it ends. The destructor asks them
        // together and returns once all have ended; the logging worker, asked once the link has ended,
        // ends after it, so that it writes the link's last events.
        QMutex mutex;
        QList<int> finishedOrder;
        for (int i = 0; i < workers.size(); ++i)
            connect(
                workers[i], &QThread::finished, this,
                [&, i] {
                    QMutexLocker locker(&mutex);
                    finishedOrder << i;
                },
                Qt::DirectConnection);
        built.reset();
        QList<int> finished = finishedOrder;
        std::sort(finished.begin(), finished.end());
        QCOMPARE(finished, (QList<int>{0, 1, 2, 3}));
        QVERIFY2(finishedOrder.indexOf(0) < finishedOrder.indexOf(1),
                 qPrintable(QDebug::toString(finishedOrder)));
    }

    void frameAndLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("title") << "titlelabel" << QRect(40, -5, 131, 61);
        QTest::newRow("clock icon") << "datelabel" << QRect(540, 10, 24, 24);
        QTest::newRow("clock") << "datetime" << QRect(565, 14, 161, 16);
        QTest::newRow("run-time icon") << "runtimelabel" << QRect(730, 10, 24, 24);
        QTest::newRow("run time") << "runtime" << QRect(760, 14, 171, 16);
    }

    void frameAndLayout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QCOMPARE(window->size(), QSize(1000, 700));
        QCOMPARE(window->windowTitle(), QString("Pelmarovisto"));
        QCOMPARE(window->windowFlags() & ~Qt::WindowType_Mask,
                 Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
        auto *widget = window->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()), geometry);
    }

    void statusLineStartsAtItsColumns()
    {
        const QList<QPair<QString, int>> captions = {{"connecttype", 12},
                                                     {"connectstatus", 232},
                                                     {"sms_status_label", 451},
                                                     {"inv_status_label", 651}};
        for (const auto &[name, x] : captions) {
            auto *label = window->findChild<QLabel *>(name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->mapTo(window.get(), QPoint(0, 0)), QPoint(x, 671 + (24 - label->height()) / 2));
        }
        auto *stack = window->findChild<QStackedWidget *>();
        QCOMPARE(QRect(stack->mapTo(window.get(), QPoint(0, 0)), stack->size()), QRect(192, 50, 811, 619));
    }

    void startsOnTheOverview()
    {
        QCOMPARE(window->navigation()->currentIndex(), 0);
        QCOMPARE(window->currentPageEntry(), 0);
        QCOMPARE(pageClass(*window), QString("MainInfoDialog"));
        QCOMPARE(selectedEntries(*window), QList<int>{0});
        QVERIFY(window->navigationButton(0)->isDown());
        QCOMPARE(window->navigation()->geometry(), QRect(1, 46, 190, 365));
        QCOMPARE(window->navigation()->count(), 5);
    }

    void pressingTheShownEntryRebuildsNothing()
    {
        QPointer<QDialog> shown = window->currentPage();
        QTest::mouseClick(window->navigationButton(0), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->currentPage(), shown.data());
        QVERIFY(!shown.isNull());
        QCOMPARE(selectedEntries(*window), QList<int>{0});
    }

    void everyEntryShowsItsPage_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("page");
        const char *pages[] = {"MainInfoDialog",
                               "PowerGenerationDialog",
                               "InputInfoDialog",
                               "DeviceInfoDialog",
                               "DataRecordDialog",
                               "EventLogDialog",
                               "SMSLogDialog",
                               "DeviceParamDialog",
                               "SCISetDialog",
                               "CommunicationDialog",
                               "PublicParamDialog",
                               "EmailSet",
                               "SMSSet"};
        for (int i = 0; i < navigationEntryCount; ++i)
            QTest::addRow("%d %s", i, pages[i]) << entryGroups[i] << i << QString(pages[i]);
    }

    void everyEntryShowsItsPage()
    {
        QFETCH(int, group);
        QFETCH(int, entry);
        QFETCH(QString, page);
        // Start from a page of another group, so every row changes the page.
        choose(*window, group == 4 ? 2 : 4, group == 4 ? 5 : 10);
        QPointer<QDialog> before = window->currentPage();

        choose(*window, group, entry);
        QCOMPARE(window->currentPageEntry(), entry);
        QCOMPARE(pageClass(*window), page);
        QCOMPARE(selectedEntries(*window), QList<int>{entry});
        auto *stack = window->findChild<QStackedWidget *>();
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->currentWidget(), window->currentPage());
        QVERIFY(window->currentPage()->isVisible());
        // The page left goes at the next turn of the event loop, not before. Opening the DevSet group
        // builds the maintenance page, whose password dialog is such a turn.
        if (group != 3)
            QVERIFY(!before.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), 5000);

        // Escape, on the page or on whatever has the focus in it, leaves the page where it is.
        QWidget *target = window->currentPage()->focusWidget() ? window->currentPage()->focusWidget()
                                                               : window->currentPage();
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(window->currentPage(), Qt::Key_Escape);
        QVERIFY(window->currentPage()->isVisible());
        QCOMPARE(window->currentPage()->result(), 0);
    }

    void openingAGroupShowsItsFirstPage_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QRect>("toolBox");
        QTest::newRow("Main") << 0 << 0 << QRect(1, 45, 190, 365);
        QTest::newRow("SysInfo") << 1 << 2 << QRect(1, 45, 190, 365);
        QTest::newRow("Record") << 2 << 4 << QRect(1, 45, 190, 397);
        QTest::newRow("DevSet") << 3 << 7 << QRect(1, 45, 190, 365);
        QTest::newRow("SysSet") << 4 << 9 << QRect(1, 45, 190, 428);
    }

    void openingAGroupShowsItsFirstPage()
    {
        QFETCH(int, group);
        QFETCH(int, entry);
        QFETCH(QRect, toolBox);
        // Leave the group on a later entry, go elsewhere, come back: the group opens at its first.
        const int later = group == 0 ? 1 : entry + 1;
        choose(*window, group, later);
        QCOMPARE(window->currentPageEntry(), later);
        const int elsewhere = group == 4 ? 2 : 4;
        QTest::mouseClick(groupTabs(window->navigation()).at(elsewhere), Qt::LeftButton);

        QTest::mouseClick(groupTabs(window->navigation()).at(group), Qt::LeftButton);
        QCOMPARE(window->navigation()->currentIndex(), group);
        QCOMPARE(window->currentPageEntry(), entry);
        QCOMPARE(selectedEntries(*window), QList<int>{entry});
        QCOMPARE(window->navigation()->geometry(), toolBox);
        checkGroupLook(group);

        // The tab of the open group changes nothing.
        QPointer<QDialog> shown = window->currentPage();
        QTest::mouseClick(groupTabs(window->navigation()).at(group), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->currentPage(), shown.data());
    }

    void overviewNodeOpensTheValueTables_data()
    {
        QTest::addColumn<QString>("node");
        for (const char *node : {"AC_Btn", "PV_Btn", "Batt_Btn", "Load_Btn"})
            QTest::newRow(node) << QString(node);
    }

    void overviewNodeOpensTheValueTables()
    {
        QFETCH(QString, node);
        QPointer<QDialog> overview = window->currentPage();
        QCOMPARE(pageClass(*window), QString("MainInfoDialog"));
        auto *button = overview->findChild<QPushButton *>(node);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(window->navigation()->currentIndex(), 1);
        QCOMPARE(window->currentPageEntry(), 2);
        QCOMPARE(pageClass(*window), QString("InputInfoDialog"));
        QCOMPARE(selectedEntries(*window), QList<int>{2});
        QCOMPARE(window->navigation()->geometry(), QRect(1, 45, 190, 365));
        // The overview sent the signal that removed it: it goes only once control is back in the loop.
        QVERIFY(!overview.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(overview.isNull(), 5000);
    }

    void everyPageStaysInsideThePageArea_data() { addEveryEntryInBothLanguages(); }

    // The pages lie over the window's own background: nothing of theirs may show on the frame around
    // the page area, neither a widget nor the page's own background.
    void everyPageStaysInsideThePageArea()
    {
        QDialog *page = chosenPage();
        QVERIFY(page);
        QStringList outside;
        for (QWidget *child : page->findChildren<QWidget *>()) {
            const QRect shown = shownRect(child, window.get());
            if (child->isVisibleTo(page) && !shown.isEmpty() && !pageArea.contains(shown))
                outside << describe(child, shown);
        }

        const QImage frame = QImage(":/images/background5.png").convertToFormat(QImage::Format_RGB32);
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), frame.size());
        auto *pageStack = window->findChild<QStackedWidget *>();
        const QRect stack =
            QRect(pageStack->mapTo(window.get(), QPoint(0, 0)), pageStack->size()) & window->rect();
        int covered = 0;
        QString first;
        for (int y = stack.top(); y <= stack.bottom(); ++y)
            for (int x = stack.left(); x <= stack.right(); ++x)
                if (!pageArea.contains(x, y) && shot.pixel(x, y) != frame.pixel(x, y) && covered++ == 0)
                    first = QString("%1,%2 is %3, not %4")
                                .arg(x)
                                .arg(y)
                                .arg(QColor(shot.pixel(x, y)).name(), QColor(frame.pixel(x, y)).name());
        if (covered > 0)
            outside << QString("%1 pixels of the frame covered, first %2").arg(covered).arg(first);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join("; ")));
    }

    void everyPageKeepsItsCaptionsWhole_data() { addEveryEntryInBothLanguages(); }

    // Plain captions only: the ink of a rich text is not the width of its markup.
    void everyPageKeepsItsCaptionsWhole()
    {
        QDialog *page = chosenPage();
        QVERIFY(page);
        QStringList cut;
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisibleTo(page) && label->textFormat() != Qt::RichText &&
                !Qt::mightBeRichText(label->text()) && !label->wordWrap() && !labelFits(*label))
                cut << describe(label, label->geometry()) + ": " + label->text();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

    void confirmedWritesReachOnlyTheShownParameterPage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("field");
        // The maintenance page stays locked here (its password declined): it shows that it heard of
        // a confirmed factory reset by asking for a restart. The RS485 page shows the slave address.
        QTest::newRow("Device") << 7 << 52 << QString();
        QTest::newRow("SCI") << 8 << 16 << QString("addresscurr_Edit");
    }

    void confirmedWritesReachOnlyTheShownParameterPage()
    {
        QFETCH(int, entry);
        QFETCH(int, address);
        QFETCH(QString, field);
        auto *worker = qobject_cast<thread::Communication *>(window->workers().at(0));
        // As the worker reports a confirmed write: stored first, then signalled from its own thread
        // and delivered queued to the GUI thread.
        auto confirm = [worker, address](int value) {
            storeConfirmedWrite(address, value);
            std::thread([=] { emit worker->setSuccess(address, value); }).join();
            QCoreApplication::sendPostedEvents();
        };
        choose(*window, 3, entry);
        QPointer<QDialog> page = window->currentPage();
        auto heard = [&page, &field] {
            return field.isEmpty() ? QString::number(boxesAnswered)
                                   : page->findChild<QLineEdit *>(field)->text();
        };
        const QString before = heard();
        confirm(9);
        const QString onThePage = heard();
        QCOMPARE(onThePage, field.isEmpty() ? QString::number(before.toInt() + 1) : QString("9"));

        choose(*window, 0, 0);
        QCOMPARE(pageClass(*window), QString("MainInfoDialog"));
        // The page waits for the event loop to go, but hears nothing more.
        QVERIFY(!page.isNull());
        confirm(10);
        QCOMPARE(heard(), onThePage);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.isNull());
        confirm(11); // and nothing is left to call into the page that has gone
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
