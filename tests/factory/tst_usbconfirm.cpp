#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

#include <memory>
#include <vector>

#include "comm/communication.h"
#include "factory/configurationdialog.h"
#include "tests/factory/factorytesting.h"
#include "tools/inverter-sim/invertersim.h"
#include "tools/inverter-sim/simclock.h"
#include "tests/support/simhiddevice.h"
#include "shell/titlebarbuttons.h"
#include "tests/support/workertestkit.h"

// The factory window over USB, with the simulated inverter behind the HID device: a write the
// device confirms after the window has closed must still be what the next window shows. Over USB
// the parameter read stops at register 356, so for W6..W20 nothing else would ever bring it back.

namespace {

constexpr int w10 = 361;

struct Rig
{
    FixedSimClock simClock{QDateTime(QDate(2026, 6, 1), QTime(12, 0))};
    InverterSimulator sim{simClock, 1};
    SimHidDevice device{sim};
    FakeClock clock{workerTestStart};
    thread::Communication worker{clock, nullptr, nullptr, &device};
};

// The factory window as the main window runs it: built (which asks for a parameter read), the
// worker's two results connected to it, shown. Closing it ends it and, with it, both connections.
class FactoryWindow
{
public:
    explicit FactoryWindow(thread::Communication &worker)
    {
        QObject::connect(&worker, &thread::Communication::setSuccess, &window,
                         &ConfigurationDialog::dealSetSuccess);
        QObject::connect(&worker, &thread::Communication::readSuccess, &window,
                         &ConfigurationDialog::dealReadSuccess);
        window.show();
    }

    QWidget &wtPage() { return *window.findChild<QStackedWidget *>("stackedWidget")->widget(6); }

    void close() { QTest::mouseClick(window.closeButton(), Qt::LeftButton); }

private:
    ConfigurationDialog window;
};

uint16_t deviceHolds(InverterSimulator &sim, int address)
{
    std::vector<uint16_t> value;
    return sim.model().readHoldingRegisters(address, 1, value) ? value.at(0) : 0xDEAD;
}

QString tableEntry(int address)
{
    QReadLocker locker(&tcpLock);
    return tcp.setParam[std::size_t(address)];
}

} // namespace

class TestUsbConfirm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Rig> rig;

private Q_SLOTS:
    void init()
    {
        resetWorkerState(1, QString());
        resetFactoryState();
        rig = std::make_unique<Rig>();
        // The device's clock runs with the worker's pauses, so a reply is in by the time it is read.
        rig->clock.onSleep([this](int milliseconds) { rig->device.advance(milliseconds); });
        QVERIFY(rig->sim.model().writeHoldingRegister(w10, 400));
        setLinkSettings(1, QString(), 1, true);
        rig->worker.runPass();
        QCOMPARE(tcp.linkStatus.load(), linkSuccessful);
    }

    void cleanup()
    {
        rig.reset();
        resetWorkerState(1, QString());
    }

    // Set pressed, the window closed before the worker's next pass: the device confirms to no
    // window, and the reopened window shows the confirmed value at once, before and after its read;
    // the value the device held before can then be set again. Only confirmed writes are stored.
    void confirmedAfterTheWindowClosed()
    {
        auto first = std::make_unique<FactoryWindow>(rig->worker);
        QWidget &page = first->wtPage();
        rig->worker.runPass(); // the window's read: W10 lies beyond it
        QCOMPARE(textOf(page, "curr_W10_edit"), QString());
        typeInto(page, "set_W10_edit", "500");
        press(page, "set_W10_button");
        rig->worker.runPass();
        QCOMPARE(textOf(page, "curr_W10_edit"), QString("500"));

        typeInto(page, "set_W10_edit", "600");
        press(page, "set_W10_button");
        first->close();
        first.reset();
        QSignalSpy confirmed(&rig->worker, &thread::Communication::setSuccess);
        rig->worker.runPass();
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(confirmed.at(0), (QList<QVariant>{w10, 600}));
        QCOMPARE(deviceHolds(rig->sim, w10), uint16_t(600));
        QCOMPARE(tableEntry(w10), QString("600"));

        FactoryWindow second(rig->worker);
        QWidget &reopened = second.wtPage();
        QCOMPARE(textOf(reopened, "curr_W10_edit"), QString("600"));
        rig->worker.runPass();
        QCOMPARE(textOf(reopened, "curr_W10_edit"), QString("600"));
        typeInto(reopened, "set_W10_edit", "500");
        press(reopened, "set_W10_button");
        rig->worker.runPass();
        QCOMPARE(deviceHolds(rig->sim, w10), uint16_t(500));
        QCOMPARE(textOf(reopened, "curr_W10_edit"), QString("500"));
        QCOMPARE(tableEntry(w10), QString("500"));

        // A write the device refuses is stored nowhere.
        rig->sim.faults().rejectedWrites.insert(w10);
        typeInto(reopened, "set_W10_edit", "700");
        press(reopened, "set_W10_button");
        rig->worker.runPass();
        QCOMPARE(deviceHolds(rig->sim, w10), uint16_t(500));
        QCOMPARE(tableEntry(w10), QString("500"));
        QCOMPARE(textOf(reopened, "curr_W10_edit"), QString("500"));
    }
};

QTEST_MAIN(TestUsbConfirm)
#include "tst_usbconfirm.moc"
