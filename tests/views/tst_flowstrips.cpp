#include <QFile>
#include <QtTest>

#include "tests/support/warningrecorder.h"
#include "tests/views/pagetesting.h"

#include "comm/devicedata.h"
#include "views/flowstrips.h"
#include "views/maininfodialog.h"

namespace {

// Counts the repaints of a widget: each step of the moving arrows is one.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The overview when its arrow animations cannot be read. The animations are read once for the whole
// process, so this runs apart from the overview's other tests, which need them.
class TestFlowStrips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each animation that cannot be read is named once, not at every step of the arrows.
    void unreadableArrowWarnsOnce()
    {
        // The pictures go, the animations with them, before any strip is drawn.
        Q_CLEANUP_RESOURCE(pictures);
        const QStringList files{":/images/gif/down.gif", ":/images/gif/left.gif", ":/images/gif/right.gif",
                                ":/images/gif/up.gif"};
        for (const QString &file : files)
            QVERIFY2(!QFile::exists(file), qPrintable(file));

        WarningRecorder recorder;
        tcp.linkStatus = linkSuccessful;
        // Grid towards the AC node, PV and the DC bus forward, up the riser, the battery charging:
        // arrows of all four directions.
        setLive({{29, "194"}});
        MainInfoDialog page;
        auto *strips = page.findChild<FlowStrips *>();
        QVERIFY(strips);
        PaintCounter counter;
        strips->installEventFilter(&counter);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Two seconds of steps.
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 2 * 1000 / FlowStrips::frameInterval, 30000);

        QStringList warned = recorder.warnings("The flow arrow");
        warned.sort();
        QStringList once;
        for (const QString &file : files)
            once << "The flow arrow " + file + " cannot be read";
        QCOMPARE(warned, once);
    }
};

QTEST_MAIN(TestFlowStrips)
#include "tst_flowstrips.moc"
