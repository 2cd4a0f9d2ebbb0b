#include <QLabel>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include "factory/controlparamdialog.h"
#include "tests/factory/factorytesting.h"
#include "tests/support/formtexts.h"

namespace {

const QString rangeMessage = "The set value is out of the given range,please input the right data!";

// The page's rows as the form and the device's register list give them: name label and its text,
// tip label and its text, the three widgets of the row, and the register written.
struct Row
{
    const char *label, *labelText, *tip, *tipText, *button, *preset, *current;
    int address;
};

const Row pageRows[] = {
    {"derate_label", "Power derate", "tip_label00", "(0-110)(%)", "derateBtn", "pre_lineEdit00",
     "curr_lineEdit00", 84},
    {"powerfactor_label", "PF", "tip_label01", "(100-110)", "powerFactorBtn", "pre_lineEdit01",
     "curr_lineEdit01", 85},
    {"reactiveI_label", "Q_Percentage", "tip_label02", "(100-110)", "reactiveIBtn", "pre_lineEdit02",
     "curr_lineEdit02", 86},
    {"invVoltKp_label", "Kp_AVR_INV", "tip_label05", "(1-32767)", "invVoltKpBtn", "pre_lineEdit05",
     "curr_lineEdit05", 89},
    {"invVoltKi_label", "Ki_AVR_INV", "tip_label06", "(0-32767)", "invVoltKiBtn", "pre_lineEdit06",
     "curr_lineEdit06", 90},
    {"invCurrentKp_label", "Kp_ACR_INV", "tip_label07", "(1-32767)", "invCurrKpBtn", "pre_lineEdit07",
     "curr_lineEdit07", 91},
    {"invCurrentKi_label", "Ki_ACR_INV", "tip_label08", "(0-32767)", "invCurrentKiBtn", "pre_lineEdit08",
     "curr_lineEdit08", 92},
    {"mpptRate_label", "Step_time_MPPT(ms)", "tip_label09", "(100-1000)(ms)", "MppRateBtn", "pre_lineEdit09",
     "curr_lineEdit09", 93},
    {"mpptStep_label", "Step_length_MPPT(V)", "tip_label011", "(1-5)(V)", "MPPTStepBtn", "pre_lineEdit010",
     "curr_lineEdit010", 94},
    {"boostVoltKp_label", "Kp_AVR_Boost", "tip_label10", "(1-32767)", "Btn10", "pre_lineEdit10",
     "curr_lineEdit10", 95},
    {"boostVoltKi_label", "Ki_AVR_Boost", "tip_label11", "(0-32767)", "Btn11", "pre_lineEdit11",
     "curr_lineEdit11", 96},
    {"boostCurrKp_label", "Kp_ACR_Boost", "tip_label12", "(1-32767)", "Btn12", "pre_lineEdit12",
     "curr_lineEdit12", 97},
    {"boostCurrKi_label", "Ki_ACR_Boost", "tip_label13", "(0-32767)", "Btn13", "pre_lineEdit13",
     "curr_lineEdit13", 98},
    {"label14", "Kp_AVR_RMS_INV", "tip_label14", "(1-32767)", "Btn14", "pre_lineEdit14", "curr_lineEdit14",
     99},
    {"label15", "Ki_AVR_RMS_INV", "tip_label15", "(0-32767)", "Btn15", "pre_lineEdit15", "curr_lineEdit15",
     100},
    {"label16", "Kp_AVR_Ins_INV", "tip_label16", "(1-32767)", "Btn16", "pre_lineEdit16", "curr_lineEdit16",
     101},
    {"label17", "Ki_AVR_Ins_INV", "tip_label17", "(0-32767)", "Btn17", "pre_lineEdit17", "curr_lineEdit17",
     102},
    {"label18", "Kp_ACR_Ins_INV", "tip_label18", "(1-32767)", "Btn18", "pre_lineEdit18", "curr_lineEdit18",
     103},
    {"label19", "Ki_ACR_Ins_INV", "tip_label19", "(0-32767)", "Btn19", "pre_lineEdit19", "curr_lineEdit19",
     104},
    {"label_20", "Type", "tip_label20", "(0-1)", "Btn20", "pre_lineEdit20", "curr_lineEdit20", 58},
    {"label_21", "Number", "tip_label21", "(1-1000)(cell)", "Btn21", "pre_lineEdit21", "curr_lineEdit21", 60},
    {"label_22", "V_CV(V)", "tip_label22", "(50-60)(V)", "Btn22", "pre_lineEdit22", "curr_lineEdit22", 64},
    {"label_23", "V_FV(V)", "tip_label23", "(50-60(V))", "Btn23", "pre_lineEdit23", "curr_lineEdit23", 65},
    {"label_24", "Coef_Temp", "tip_label24", "(0-65535)", "Btn24", "pre_lineEdit24", "curr_lineEdit24", 59},
    {"label_25", "I_CC(A)", "tip_label25", "(5-25)(A)", "Btn25", "pre_lineEdit25", "curr_lineEdit25", 63},
    {"label_26", "V_EOD_OffGrid(V)", "tip_label26", "(40-60)(V)", "Btn26", "pre_lineEdit26",
     "curr_lineEdit26", 61},
    {"label_27", "V_DOD_OffGrid(V)", "tip_label27", "(40-60)(V)", "Btn27", "pre_lineEdit27",
     "curr_lineEdit27", 62},
    {"label_28", "V_EOD_OnGrid(V)", "tip_label28", "(40-60)(V)", "Btn28", "pre_lineEdit28", "curr_lineEdit28",
     66},
    {"label_29", "V_DOD_OnGrid(V)", "tip_label29", "(40-60)(V)", "Btn29", "pre_lineEdit29", "curr_lineEdit29",
     67},
    {"label_210", "I_Charge_AC(A)", "tip_label210", "(1-20)(A)", "Btn210", "pre_lineEdit210",
     "curr_lineEdit210", 69},
};

// The whole table filled: register r holds r + 1000, so every row shows a value of its own.
QMap<int, QString> filledTable()
{
    QMap<int, QString> entries;
    for (const Row &row : pageRows)
        entries.insert(row.address, QString::number(row.address + 1000));
    return entries;
}

} // namespace

// The control parameter page, written from its form and the device's register list.
class TestControlParamDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetFactoryState(); }

    void rows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        for (int i = 0; i < int(std::size(pageRows)); ++i)
            QTest::newRow(pageRows[i].labelText) << i << QString::number(pageRows[i].address * 7);
        // Beyond the tips: the page checks no range, the device decides.
        QTest::newRow("derate beyond its tip") << 0 << "150";
        QTest::newRow("no cells") << 20 << "0";
        QTest::newRow("negative gain") << 9 << "-5";
    }

    // Each row names its texts, shows its register in both edits, sends nothing while unchanged, sends
    // exactly one command {register, value} when changed (with the inverter running: no row is
    // guarded), and shows the value once the device confirms it.
    void rows()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        const Row &row = pageRows[index];
        tcp.inverterStateBit = 36;
        setParams(filledTable());
        const QString stored = QString::number(row.address + 1000);
        ControlParamDialog page;
        QCOMPARE(child<QLabel>(page, row.label)->text(), QString(row.labelText));
        QCOMPARE(child<QLabel>(page, row.tip)->text(), QString(row.tipText));
        QCOMPARE(child<QAbstractButton>(page, row.button)->text(), QString("Set"));
        QCOMPARE(textOf(page, row.current), stored);
        QCOMPARE(textOf(page, row.preset), stored);
        const bool editableCurrent = row.address == 103 || row.address == 104;
        QCOMPARE(child<QLineEdit>(page, row.current)->isReadOnly(), !editableCurrent);

        BoxAnswerer boxes;
        press(page, row.button);
        QCOMPARE(takeQueued(), QList<Command>{});

        typeInto(page, row.preset, typed);
        press(page, row.button);
        QCOMPARE(takeQueued(), (QList<Command>{{row.address, uint16_t(typed.toInt())}}));
        QCOMPARE(controlParamSetTemp.address, row.address);
        QCOMPARE(controlParamSetTemp.signedValue(), typed.toInt());
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(textOf(page, row.current), stored); // only the confirmation changes it

        confirmWrite(page, row.address, typed.toInt());
        QCOMPARE(textOf(page, row.current), typed);
        QCOMPARE(textOf(page, row.preset), typed);
        press(page, row.button);
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent"); // -1: refused
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("emptied") << "" << -1;
        QTest::newRow("blank") << " " << -1;
        QTest::newRow("fraction") << "12.5" << -1;
        QTest::newRow("point") << "12." << -1;
        QTest::newRow("exponent") << "1e3" << -1;
        QTest::newRow("hex") << "0x10" << -1;
        QTest::newRow("70000") << "70000" << -1;
        QTest::newRow("-32769") << "-32769" << -1;
        QTest::newRow("lowest") << "-32768" << 32768;
        QTest::newRow("highest pattern") << "65535" << 65535;
        QTest::newRow("blanks around") << " 12 " << 12;
    }

    // Whatever is not a whole number within the register's 16 bits is refused with the range box,
    // the preset put back, nothing sent: never a 0 the user did not type.
    void refusals()
    {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        setParams({{59, "3"}});
        ControlParamDialog page;
        typeInto(page, "pre_lineEdit24", typed);
        BoxAnswerer boxes;
        click(page, "Btn24");
        if (sent < 0) {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
            QCOMPARE(textOf(page, "pre_lineEdit24"), QString("3"));
            QCOMPARE(takeQueued(), QList<Command>{});
        } else {
            QCOMPARE(boxes.seen.size(), 0);
            QCOMPARE(takeQueued(), (QList<Command>{{59, sent}}));
        }
    }

    // 40000 on "Coef_Temp" goes out as the register's bit pattern and comes back signed in both edits;
    // a second press then finds the preset unchanged and sends nothing.
    void bitPatternComesBackSigned()
    {
        setParams({{59, "3"}});
        ControlParamDialog page;
        typeInto(page, "pre_lineEdit24", "40000");
        click(page, "Btn24");
        QCOMPARE(takeQueued(), (QList<Command>{{59, 40000}}));
        confirmWrite(page, 59, -25536);
        QCOMPARE(textOf(page, "curr_lineEdit24"), QString("-25536"));
        QCOMPARE(textOf(page, "pre_lineEdit24"), QString("-25536"));
        click(page, "Btn24");
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    // The two current edits the form leaves editable take part in the unchanged test: what is typed
    // there is what the preset is compared with, until the next refresh writes the table back.
    void editableCurrentValues()
    {
        setParams({{103, "700"}, {104, "15"}});
        ControlParamDialog page;
        typeInto(page, "pre_lineEdit18", "720");
        typeInto(page, "curr_lineEdit18", "720");
        click(page, "Btn18");
        QCOMPARE(takeQueued(), QList<Command>{});

        typeInto(page, "curr_lineEdit19", "16");
        click(page, "Btn19");
        QCOMPARE(takeQueued(), (QList<Command>{{104, 15}}));

        page.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_lineEdit18"), QString("700"));
        QCOMPARE(textOf(page, "curr_lineEdit19"), QString("15"));
    }

    // A confirmation for any register, from any page of the window, writes all 60 edits again: what
    // was typed and not sent goes back to the table.
    void anyConfirmationRewritesEveryEdit()
    {
        setParams(filledTable());
        ControlParamDialog page;
        for (const Row &row : pageRows)
            typeInto(page, row.preset, "1");
        confirmWrite(page, 79, 230); // the rated voltage, written on another page
        for (const Row &row : pageRows) {
            QCOMPARE(textOf(page, row.preset), QString::number(row.address + 1000));
            QCOMPARE(textOf(page, row.current), QString::number(row.address + 1000));
        }
        QCOMPARE(tcp.setParam[79], QString("230"));
    }

    // Before any read every edit is empty, an empty preset sends nothing, and the first tab is shown.
    void beforeAnyRead()
    {
        ControlParamDialog page;
        QCOMPARE(child<QTabWidget>(page, "tabWidget")->currentIndex(), 0);
        QCOMPARE(child<QTabWidget>(page, "tabWidget")->count(), 3);
        BoxAnswerer boxes;
        for (const Row &row : pageRows) {
            QCOMPARE(textOf(page, row.current), QString());
            QCOMPARE(textOf(page, row.preset), QString());
            press(page, row.button);
        }
        QCOMPARE(takeQueued(), QList<Command>{});
        QCOMPARE(boxes.seen.size(), 0);
    }

    // Every text the page shows, its box included, is looked up under "ControlParamDialog"; only the
    // box's button under "QObject".
    void textsComeFromThePagesContext()
    {
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            ControlParamDialog page;
            QCOMPARE(child<QLabel>(page, "label_24")->text(), QString("ControlParamDialog|Coef_Temp"));
            typeInto(page, "pre_lineEdit24", "x");
            BoxAnswerer boxes;
            click(page, "Btn24");
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("ControlParamDialog|Tip"));
            QCOMPARE(boxes.seen[0].text, "ControlParamDialog|" + rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"QObject|OK"});
        }
        QCoreApplication::removeTranslator(&translator);
        for (const QString &source :
             {QString("Tip"), rangeMessage, QString("Batt Param"), QString("(50-60(V))")})
            QCOMPARE(translator.contextsOf(source), QStringList{"ControlParamDialog"});
    }

    // The shipped catalogue has every text of the form and of the box in Chinese.
    void chineseCatalogueCoversThePage()
    {
        QStringList sources{"Tip", rangeMessage};
        {
            ControlParamDialog page;
            sources << formTexts(page);
        }
        QVERIFY(sources.size() > 40);
        QCOMPARE(untranslated("ControlParamDialog", sources), QStringList{});
    }
};

QTEST_MAIN(TestControlParamDialog)
#include "tst_controlparamdialog.moc"
