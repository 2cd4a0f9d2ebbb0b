#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ptypeer.h"
#include "comm/usblink.h"

namespace {

constexpr uid_t nobody = 65534;

// Runs `program` as user nobody without any group, the way a user outside dialout runs it: root,
// which the tests run as, opens every device whatever its mode.
QStringList asNobody(const QString &program, const QStringList &arguments)
{
    return QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments;
}

bool chownTree(const QString &path)
{
    if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
        return false;
    for (QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        if (::lchown(QFile::encodeName(it.next()).constData(), nobody, nobody) != 0)
            return false;
    }
    return true;
}

// The warning a refused serial port leaves, and how often it stands in `log`.
int permissionWarnings(const QString &log, const QString &port)
{
    const QRegularExpression warning("^" + QRegularExpression::escape(port) +
                                         " cannot be opened: permission denied\\. Serial ports belong to "
                                         "the group dialout: add the user to it \\(sudo usermod -aG "
                                         "dialout nobody\\), then log out and in again\\.$",
                                     QRegularExpression::MultilineOption);
    int count = 0;
    for (QRegularExpressionMatchIterator it = warning.globalMatch(log); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

// A serial port (the inverter's link, the modem's) that this user may not open leaves a warning on
// standard error that names the port and the dialout group, once however often it is tried; the
// pseudo-terminals socat makes are root's and closed to others, like a serial device is to a user
// outside dialout.
class TestDeviceAccess : public QObject
{
    Q_OBJECT

    PtyPeer pty;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists("/usr/bin/setpriv"), "setpriv (util-linux) is needed");
        QVERIFY(pty.startPair());
        // The folder is open to everyone, so that it is the device itself that refuses.
        QVERIFY(QFile::setPermissions(pty.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
        QVERIFY(::access(QFile::encodeName(pty.nearEnd).constData(), R_OK | W_OK) == 0);
    }

    // The inverter's link through the program's communication worker (link-probe runs it alone).
    void inverterLinkWarnsOnce()
    {
        QProcess probe;
        probe.start("setpriv", asNobody(LINK_PROBE, {pty.nearEnd, "--address", "1", "--seconds", "600"}));
        // The link is called failed (event 462) after five failed passes in a row: by then the port
        // has been tried five times.
        QString events;
        QTRY_VERIFY_WITH_TIMEOUT((events += QString::fromLocal8Bit(probe.readAllStandardOutput()))
                                     .contains(QRegularExpression(" 462\\b")),
                                 60000);
        probe.terminate();
        QVERIFY(probe.waitForFinished(30000));
        const QString log = QString::fromLocal8Bit(probe.readAllStandardError());
        QCOMPARE(permissionWarnings(log, pty.nearEnd), 1);

        // A port that is not there is no matter of permission.
        probe.start(LINK_PROBE, {pty.dir.filePath("ttyGONE"), "--address", "1", "--seconds", "2"});
        QVERIFY(probe.waitForFinished(60000));
        QVERIFY(!probe.readAllStandardError().contains("permission"));
    }

    // The modem's port through the real program, which opens it at start when the SMS page has set it.
    void modemPortWarnsOnce()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(home.filePath("program")));
        QVERIFY(QDir().mkpath(home.filePath("data/Pelmarovisto/param")));
        QVERIFY(QDir().mkpath(home.filePath("runtime")));
        QVERIFY(
            QFile::copy(PELMAROVISTO_BINARY_DIR "/app/pelmarovisto", home.filePath("program/pelmarovisto")));
        QSettings(home.filePath("data/Pelmarovisto/param/param.ini"), QSettings::IniFormat)
            .setValue("SMSSet/SMSPort", pty.nearEnd);
        QVERIFY(chownTree(home.path()));
        QVERIFY(::chmod(QFile::encodeName(home.filePath("runtime")).constData(), 0700) == 0);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        program.setProcessEnvironment(env);
        program.start("setpriv", asNobody(home.filePath("program/pelmarovisto"), {}));
        QVERIFY(program.waitForStarted(10000));
        QString log;
        const auto warnings = [&] {
            log += QString::fromLocal8Bit(program.readAllStandardError());
            return permissionWarnings(log, pty.nearEnd);
        };
        QTRY_VERIFY_WITH_TIMEOUT(warnings() > 0, 60000);
        // Some more tries of the worker (one every second and a half) add nothing: a window to look
        // through, not a wait for something to happen.
        QTest::qWait(5000);
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        log += QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(permissionWarnings(log, pty.nearEnd), 1);
        QCOMPARE(program.exitCode(), 0);
    }

    // The udev rule in the repository names the device the USB link opens.
    void udevRuleNamesTheInverter()
    {
        QFile rule(PELMAROVISTO_SOURCE_DIR "/platform/linux/70-pelmarovisto.rules");
        QVERIFY(rule.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(rule.readAll());
        const QRegularExpression line("^SUBSYSTEM==\"hidraw\", ATTRS\\{idVendor\\}==\"([0-9a-f]{4})\", "
                                      "ATTRS\\{idProduct\\}==\"([0-9a-f]{4})\", MODE=\"0660\", "
                                      "GROUP=\"plugdev\", TAG\\+=\"uaccess\"$",
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QCOMPARE(match.captured(1).toUInt(nullptr, 16), uint(inverterVendorId));
        QCOMPARE(match.captured(2).toUInt(nullptr, 16), uint(inverterProductId));
    }
};

QTEST_GUILESS_MAIN(TestDeviceAccess)
#include "tst_deviceaccess.moc"
