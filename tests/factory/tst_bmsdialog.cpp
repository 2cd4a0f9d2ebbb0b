#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "factory/bmsdialog.h"
#include "comm/communication.h"
#include "factory/configurationdialog.h"
#include "tests/factory/factorytesting.h"
#include "tests/support/modal.h"
#include "tests/support/textfit.h"
#include "shell/titlebarbuttons.h"
#include "ui_bmsdialog.h"

namespace {

// The page's rows top to bottom, as the form draws them: each shows input register `entry`, which
// the device reports scaled as the last two columns say.
struct Row
{
    const char *layout;
    const char *label;
    const char *text;
    const char *field;
    int entry;
    int scale;
    int decimals;
};

const Row rows[] = {
    {"horizontalLayout_12", "SOClabel", "SOC", "SOClineEdit", 33, 1, 0},
    {"horizontalLayout", "voltlabel", "Voltage of pack", "curr_voltEdit", 34, 100, 2},
    {"horizontalLayout_2", "currentlabel", "Current", "curr_currentEdit", 35, 1000, 3},
    {"horizontalLayout_3", "LCVPlabel", "Low cell voltage protection data", "curr_LCVPEdit", 36, 1000, 3},
    {"horizontalLayout_4", "LVPlabel", "Low voltage protection data", "curr_LVPEdit", 37, 100, 2},
    {"horizontalLayout_5", "OCVPlabel", "Over cell voltage protection data", "curr_OCVPEdit", 38, 1000, 3},
    {"horizontalLayout_6", "OVPlabel", "Over voltage protection data", "curr_OVPEdit", 39, 100, 2},
    {"horizontalLayout_7", "maxchargecurrlabel", "The maximum charging current", "curr_maxchargecurrEdit", 40,
     100, 2},
    {"horizontalLayout_8", "maxdiscurrlabel", "The maximum discharging current", "curr_maxdiscurrEdit", 41,
     100, 2},
    {"horizontalLayout_9", "SCPlabel", "Short circuit protection current", "curr_SCPEdit", 42, 100, 2},
    {"horizontalLayout_10", "Protectchargecurrlabel", "Protection charging current",
     "curr_ProtectchargecurrEdit", 43, 100, 2},
    {"horizontalLayout_11", "protectdiscurrlabel", "Protection discharging current",
     "curr_protectdiscurrEdit", 44, 100, 2},
};

void clearLiveValues()
{
    QWriteLocker locker(&tcpLock);
    tcp.realParam.fill(QString());
}

void setLive(int entry, const QString &text)
{
    QWriteLocker locker(&tcpLock);
    tcp.realParam[std::size_t(entry)] = text;
}

QStringList fieldTexts(QWidget &page)
{
    QStringList texts;
    for (const Row &row : rows)
        texts << textOf(page, row.field);
    return texts;
}

QStringList allTexts()
{
    QStringList sources = {"Dialog"};
    for (const Row &row : rows)
        sources << row.text;
    return sources;
}

} // namespace

// The battery-management values page, written from its form and the device's register list.
class TestBMSDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        resetFactoryState();
        clearLiveValues();
    }

    // The twelve rows: label and read-only field side by side, in order, nothing else on the page.
    void form()
    {
        BMSDialog page;
        QCOMPARE(page.objectName(), QString("BMSDialog"));
        QCOMPARE(page.size(), QSize(640, 496));
        QCOMPARE(page.windowTitle(), QString("Dialog"));
        auto *area = child<QWidget>(page, "widget");
        QCOMPARE(area->parentWidget(), &page);
        // Drawn 341 wide with labels of 198; "The maximum discharging current" needs 208 in DejaVu Sans.
        QCOMPARE(area->geometry(), QRect(20, 10, 351, 332));
        auto *column = qobject_cast<QVBoxLayout *>(area->layout());
        QVERIFY(column);
        QCOMPARE(column->objectName(), QString("verticalLayout"));
        QCOMPARE(column->contentsMargins(), QMargins());
        QCOMPARE(column->count(), 12);
        QStringList created;
        for (int i = 0; i < 12; ++i) {
            const Row &row = rows[i];
            auto *line = qobject_cast<QHBoxLayout *>(column->itemAt(i)->layout());
            QVERIFY(line);
            QCOMPARE(line->objectName(), QString(row.layout));
            QCOMPARE(column->stretch(i), 0);
            auto *label = child<QLabel>(page, row.label);
            auto *field = child<QLineEdit>(page, row.field);
            QCOMPARE(line->count(), 2);
            QCOMPARE(line->itemAt(0)->widget(), label);
            QCOMPARE(line->itemAt(1)->widget(), field);
            for (int k = 0; k < 2; ++k) {
                QCOMPARE(line->stretch(k), 0);
                QCOMPARE(line->itemAt(k)->alignment(), Qt::Alignment());
            }
            QCOMPARE(label->parentWidget(), area);
            QCOMPARE(field->parentWidget(), area);
            QCOMPARE(label->text(), QString(row.text));
            QCOMPARE(label->minimumSize(), QSize(208, 0));
            QCOMPARE(label->maximumSize(), QSize(208, QWIDGETSIZE_MAX));
            QVERIFY(field->isReadOnly());
            QTest::keyClicks(field, "12");
            QCOMPARE(field->text(), QString());
            created << row.label << row.field;
        }
        QStringList children;
        for (QObject *object : area->children()) {
            if (object->isWidgetType())
                children << object->objectName();
        }
        QCOMPARE(children, created);
        QCOMPARE(page.findChildren<QLineEdit *>().size(), 12);
        QCOMPARE(page.findChildren<QLabel *>().size(), 12);
        QCOMPARE(page.findChildren<QAbstractButton *>().size(), 0);

        // The form class names only a dialog without a name.
        QDialog named;
        named.setObjectName("kept");
        Ui_BMSDialog form;
        form.setupUi(&named);
        QCOMPARE(named.objectName(), QString("kept"));
    }

    void decodedValues_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("reg"); // the register's 16 bits
        QTest::addColumn<QString>("shown");
        QTest::newRow("33 100") << 33 << 100 << "100";
        QTest::newRow("33 65535") << 33 << 65535 << "-1";
        QTest::newRow("34 5230") << 34 << 5230 << "52.30";
        QTest::newRow("34 0") << 34 << 0 << "0.00";
        QTest::newRow("34 65535") << 34 << 65535 << "-0.01";
        QTest::newRow("35 1500") << 35 << 1500 << "1.500";
        QTest::newRow("35 -1000") << 35 << (-1000 & 0xFFFF) << "-1.000";
        QTest::newRow("35 -1") << 35 << 65535 << "-0.001";
        QTest::newRow("36 2800") << 36 << 2800 << "2.800";
        QTest::newRow("37 4480") << 37 << 4480 << "44.80";
        QTest::newRow("38 3650") << 38 << 3650 << "3.650";
        QTest::newRow("39 5840") << 39 << 5840 << "58.40";
        QTest::newRow("40 32767") << 40 << 32767 << "327.67";
        QTest::newRow("41 32768") << 41 << 32768 << "-327.68";
        QTest::newRow("42 12") << 42 << 12 << "0.12";
        QTest::newRow("43 5500") << 43 << 5500 << "55.00";
        QTest::newRow("44 -50") << 44 << (-50 & 0xFFFF) << "-0.50";
    }

    // Input registers decoded by the worker, over the serial link and over USB, as the page shows
    // them: each in its own row and in no other.
    void decodedValues()
    {
        QFETCH(int, entry);
        QFETCH(int, reg);
        QFETCH(QString, shown);
        thread::Communication worker;
        BMSDialog page;
        QStringList expected;
        for (const Row &row : rows)
            expected << (row.entry == entry ? shown
                                            : QString("0.000").left(row.decimals ? row.decimals + 2 : 1));

        std::vector<uint16_t> serial(125, 0);
        serial[std::size_t(entry)] = uint16_t(reg);
        QVERIFY(worker.decodeRegisterBlock(0, serial.data(), 125));
        page.refreshDlg();
        QCOMPARE(fieldTexts(page), expected);

        clearLiveValues();
        page.refreshDlg();
        QCOMPARE(fieldTexts(page), QStringList(12, QString()));
        // Over USB the twelve registers arrive in two chunks: 33..41 and 42..44.
        std::vector<uint16_t> chunk0(42, 0), chunk1(42, 0);
        (entry < 42 ? chunk0[std::size_t(entry)] : chunk1[std::size_t(entry - 42)]) = uint16_t(reg);
        QVERIFY(worker.decodeUsbChunk(0, chunk0.data(), 42));
        QVERIFY(worker.decodeUsbChunk(1, chunk1.data(), 42));
        page.refreshDlg();
        QCOMPARE(fieldTexts(page), expected);
    }

    // Each field shows its entry's text as it stands; the neighbours 32 and 45 are not shown.
    void mapping()
    {
        for (int entry = 32; entry <= 45; ++entry)
            setLive(entry, QString("e%1").arg(entry));
        BMSDialog page;
        for (const Row &row : rows)
            QCOMPARE(textOf(page, row.field), QString("e%1").arg(row.entry));
    }

    // A confirmed write of any register of the table and a read refresh the fields from the live
    // values, which neither changes; the parameter table is left to the worker.
    void resultsOfTheWindow()
    {
        setLive(34, "52.30");
        BMSDialog page;
        setLive(34, "52.31");
        confirmWrite(page, 327, 1);
        QCOMPARE(textOf(page, "curr_voltEdit"), QString("52.31"));
        setLive(34, "52.32");
        confirmWrite(page, 372, 5); // no register of the table: nothing refreshed
        QCOMPARE(textOf(page, "curr_voltEdit"), QString("52.31"));
        setParams({{327, "0"}});
        page.dealSetSuccess(327, 7); // what the worker did not store, the page does not store either
        QCOMPARE(tcp.setParam[327], QString("0"));
        QCOMPARE(textOf(page, "curr_voltEdit"), QString("52.32"));
        setLive(34, "52.33");
        page.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_voltEdit"), QString("52.33"));
    }

    // Before any live value arrived the fields are empty; nothing that happens to the link clears
    // them afterwards.
    void emptyUntilTheFirstValues()
    {
        BMSDialog page;
        QCOMPARE(fieldTexts(page), QStringList(12, QString()));
        setLive(33, "76");
        page.refreshDlg();
        QCOMPARE(textOf(page, "SOClineEdit"), QString("76"));
    }

    // A value being selected, to be copied, stays selected through ticks that bring no change.
    void selectionSurvivesAnUnchangedTick()
    {
        setLive(39, "58.40");
        BMSDialog page;
        auto *field = child<QLineEdit>(page, "curr_OVPEdit");
        field->selectAll();
        page.refreshDlg();
        QCOMPARE(field->selectedText(), QString("58.40"));
        setLive(39, "58.50");
        page.refreshDlg();
        QCOMPARE(field->text(), QString("58.50"));
    }

    // The entries are copied under the read lock of tcpLock: while the worker holds the write lock
    // the refresh waits, and then shows what the worker wrote.
    void copiedUnderTheLock()
    {
        BMSDialog page;
        std::atomic<bool> held{false}, released{false};
        std::thread worker([&] {
            QWriteLocker locker(&tcpLock);
            tcp.realParam[40] = "50.00";
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            tcp.realParam[41] = "51.00";
            released = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(held, 10000);
        page.refreshDlg();
        const bool waited = released;
        worker.join();
        QVERIFY(waited);
        QCOMPARE(textOf(page, "curr_maxchargecurrEdit"), QString("50.00"));
        QCOMPARE(textOf(page, "curr_maxdiscurrEdit"), QString("51.00"));
    }

    // The page's own timer: every 1000 ms, also while another page of the window is shown.
    void refreshTimer()
    {
        ConfigurationDialog window;
        readParamRequest = false;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
        QWidget &page = *stack->widget(5);
        QCOMPARE(page.metaObject()->className(), "BMSDialog");
        QCOMPARE(stack->currentIndex(), 0);
        const auto timers = page.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers[0]->interval(), 1000);
        QVERIFY(timers[0]->isActive());
        QVERIFY(!timers[0]->isSingleShot());
        setLive(35, "-1.500");
        QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_currentEdit"), QString("-1.500"), 10000);
        setLive(35, "0.250");
        QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_currentEdit"), QString("0.250"), 10000);
    }

    // The window is built and closed as the main window does it, with both pages' timers running
    // and ticks due: the timers go with the pages, and nothing fires into a page that is gone.
    void timersDieWithTheWindow()
    {
        QList<QPointer<QTimer>> timers;
        QPointer<QWidget> wt, bms;
        {
            ConfigurationDialog window;
            readParamRequest = false;
            auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
            bms = stack->widget(5);
            wt = stack->widget(6);
            for (QWidget *page : {bms.data(), wt.data()}) {
                for (QTimer *timer : page->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
                    timers << timer;
            }
            QCOMPARE(timers.size(), 2);
            whenModal<ConfigurationDialog>([&](ConfigurationDialog *shown) {
                // One tick of each has come while the window ran.
                setLive(33, "55");
                {
                    QWriteLocker locker(&tcpLock);
                    tcp.setParam[352] = "9";
                }
                QTRY_COMPARE_WITH_TIMEOUT(textOf(*bms, "SOClineEdit"), QString("55"), 10000);
                QTRY_COMPARE_WITH_TIMEOUT(textOf(*wt, "curr_W1_edit"), QString("9"), 10000);
                QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
            });
            window.exec();
            QVERIFY(timers[0] && timers[1] && timers[0]->isActive());
        }
        QVERIFY(wt.isNull() && bms.isNull());
        QVERIFY(timers[0].isNull() && timers[1].isNull());
        // Past the next due tick: nothing is left to fire.
        QTest::qWait(1500);
    }

    // Every text of the page is looked up under "BMSDialog", and the catalogue has each in Chinese.
    void texts()
    {
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            BMSDialog page;
            QCOMPARE(page.windowTitle(), QString("BMSDialog|Dialog"));
            QCOMPARE(child<QLabel>(page, "SCPlabel")->text(),
                     QString("BMSDialog|Short circuit protection current"));
        }
        QCoreApplication::removeTranslator(&translator);
        for (const QString &source : allTexts())
            QCOMPARE(translator.contextsOf(source), QStringList{"BMSDialog"});
        QCOMPARE(untranslated("BMSDialog", allTexts()), QStringList());
    }

    void textsFit_data() { addLanguageColumn(); }

    // In the fonts the program runs with, no label is cut, and the widest values fit their fields.
    void textsFit()
    {
        QFETCH(bool, chinese);
        const std::unique_ptr<BMSDialog> page = pageInLanguage<BMSDialog>(chinese);
        QVERIFY(page);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        for (const Row &row : rows) {
            auto *label = child<QLabel>(*page, row.label);
            QVERIFY2(labelFits(*label), qPrintable(label->text()));
            auto *field = child<QLineEdit>(*page, row.field);
            QVERIFY(editFits(*field, "-327.68"));
            QVERIFY(field->geometry().right() < child<QWidget>(*page, "widget")->width());
        }
    }
};

QTEST_MAIN(TestBMSDialog)
#include "tst_bmsdialog.moc"
