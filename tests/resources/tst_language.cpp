#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "resources/fonts.h"
#include "tests/support/englishwords.h"
#include "tools/screenshots/showntexts.h"

namespace {

struct Entry
{
    QString context, source, comment, translation, type;
    bool numerus = false;
    QStringList forms;
};

// Reads every message of a Qt Linguist file.
QList<Entry> readCatalogue(const QString &path)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"message") {
            entry = Entry{context, {}, {}, {}, {}, xml.attributes().value("numerus") == u"yes", {}};
        } else if (name == u"source") {
            entry.source = xml.readElementText();
        } else if (name == u"comment") {
            entry.comment = xml.readElementText();
        } else if (name == u"translation") {
            entry.type = xml.attributes().value("type").toString();
            if (entry.numerus) {
                while (xml.readNextStartElement())
                    entry.forms << xml.readElementText();
            } else {
                entry.translation = xml.readElementText();
            }
            entries << entry;
        }
    }
    return entries;
}

// How to mend what the two checks below find, said once under their lists.
const char *const howToMend =
    "A text of ours passes through tr() (QT_TRANSLATE_NOOP in a table built before the catalogue is\n"
    "installed) in the context of the page that shows it; ./scripts/update-translations then adds it\n"
    "to language/ch.ts, where it gets its Chinese (no type=\"unfinished\" left). A word that reads the\n"
    "same in Chinese (a unit, a name, an abbreviation) goes into language/same-in-both.txt instead.";

// Puts each text found on a line of its own (a test's message is cut short), and gives the message
// that says what they are and how to mend them.
QString listed(const QStringList &found, const QString &what)
{
    for (const QString &text : found)
        qWarning().noquote() << text;
    return QString("%1 %2 (listed above).\n%3").arg(found.size()).arg(what, howToMend);
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtOwnTextsComeOutInChinese()
    {
        QDialogButtonBox english(QDialogButtonBox::Cancel);
        QCOMPARE(english.button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));

        // What the start-up does when the language is not English.
        QTranslator app, qt;
        QVERIFY(app.load(":/language/ch.qm"));
        QVERIFY(qt.load(":/language/qt_zh_CN.qm"));
        QVERIFY(QCoreApplication::installTranslator(&app));
        QVERIFY(QCoreApplication::installTranslator(&qt));

        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
        QDialogButtonBox chinese(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(chinese.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
        QCOMPARE(chinese.button(QDialogButtonBox::Ok)->text(), QString("确定"));
        QCOMPARE(QCoreApplication::translate("MainInfoDialog", "Start"), QString("开机"));

        QCoreApplication::removeTranslator(&qt);
        QCoreApplication::removeTranslator(&app);
    }

    void everyTextIsTranslatedAndCompiled()
    {
        const QList<Entry> entries = readCatalogue(PELMAROVISTO_SOURCE_DIR "/language/ch.ts");
        QVERIFY(!entries.isEmpty());
        QTranslator compiled;
        QVERIFY(compiled.load(":/language/ch.qm"));
        for (const Entry &e : entries) {
            // Texts whose source is gone stay in the file for when it returns; they are not shipped.
            if (e.type == "vanished" || e.type == "obsolete")
                continue;
            const QString where = e.context + "/" + e.source;
            QVERIFY2(e.type.isEmpty(), qPrintable(where + " is " + e.type));
            if (e.numerus) {
                QVERIFY2(!e.forms.isEmpty() && !e.forms.contains(QString()), qPrintable(where));
                continue;
            }
            QVERIFY2(!e.translation.isEmpty(), qPrintable(where + " has no translation"));
            QCOMPARE(compiled.translate(e.context.toUtf8(), e.source.toUtf8(),
                                        e.comment.isEmpty() ? nullptr : e.comment.toUtf8().constData()),
                     e.translation);
        }
    }

    // The catalogue as ./scripts/update-translations would leave it: every text of ours that the
    // sources pass through tr() or a form has, has its Chinese there.
    void everyTextOfOursHasItsChinese()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString catalogue = PELMAROVISTO_SOURCE_DIR "/language/ch.ts";
        const QString updated = dir.filePath("ch.ts");
        QVERIFY(QFile::copy(catalogue, updated));
        QProcess update;
        update.setProcessChannelMode(QProcess::MergedChannels);
        update.start(PELMAROVISTO_SOURCE_DIR "/scripts/update-translations", {updated});
        QVERIFY(update.waitForFinished(120000));
        QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
                 update.readAll().constData());

        QSet<QString> committed;
        for (const Entry &e : readCatalogue(catalogue))
            committed.insert(e.context + '\n' + e.source + '\n' + e.comment);
        const QSet<QString> same = sameInBothWords();
        QVERIFY(!same.isEmpty());
        QStringList missing;
        for (const Entry &e : readCatalogue(updated)) {
            if (e.type == "vanished" || e.type == "obsolete")
                continue;
            const QString text = QString("  %1: \"%2\"").arg(e.context, e.source);
            const QStringList forms = e.numerus ? e.forms : QStringList{e.translation};
            if (!committed.contains(e.context + '\n' + e.source + '\n' + e.comment)) {
                missing << text + " is not in language/ch.ts";
            } else if (forms.isEmpty() || forms.contains(QString())) {
                missing << text + " has no Chinese";
            } else if (!e.type.isEmpty()) {
                missing << text + " is " + e.type;
            } else {
                for (const QString &form : forms) {
                    const QStringList english = englishWords(form, same);
                    if (!english.isEmpty())
                        missing << QString("%1 reads \"%2\" in Chinese (English: %3)")
                                       .arg(text, form, english.join(", "));
                }
            }
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(listed(missing, "texts of ours without their Chinese in language/ch.ts")));
    }

    // What the pages, windows and message boxes show with the Chinese catalogues installed, as the
    // screenshot tool renders them: a text of ours that never passes through tr() shows in English.
    void chinesePagesShowNoEnglishTextOfOurs()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess tool;
        // The renders' file dialogs open in the home folder; nothing of the user's is read or written.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            QVERIFY(QDir().mkpath(dir.filePath(name)));
            environment.insert(name, dir.filePath(name));
        }
        tool.setProcessEnvironment(environment);
        tool.start(SCREENSHOTS_TOOL, {"--texts", dir.filePath("pictures")});
        QVERIFY(tool.waitForFinished(240000));
        const QByteArray errors = tool.readAllStandardError();
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, errors.constData());

        const QSet<QString> same = sameInBothWords();
        QStringList english;
        QMap<QString, QStringList> pagesOf; // where and text -> the pages that show it
        QSet<QString> pagesSeen;
        for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n')) {
            const QStringList fields = line.split('\t');
            if (fields.size() != 3)
                continue;
            pagesSeen.insert(fields[0]);
            const QStringList words = englishWords(fields[2], same);
            if (words.isEmpty())
                continue;
            const QString text =
                QString("  %1 shows \"%2\" (English: %3)").arg(fields[1], fields[2], words.join(", "));
            if (!pagesOf.contains(text))
                english << text;
            pagesOf[text] << fields[0];
        }
        // Every page rendered showed its texts: an empty listing would pass anything.
        const QStringList rendered = QDir(dir.filePath("pictures")).entryList({"*-zh.png"});
        QVERIFY(rendered.size() > 1);
        for (const QString &picture : rendered)
            QVERIFY2(pagesSeen.contains(picture.chopped(4)), qPrintable(picture));
        for (QString &text : english) {
            const QStringList pages = pagesOf[text];
            text += " on " + pages.mid(0, 3).join(", ") +
                    (pages.size() > 3 ? QString(" and %1 more").arg(pages.size() - 3) : QString());
        }
        QVERIFY2(english.isEmpty(),
                 qPrintable(listed(english, "texts of ours in English on the Chinese pages "
                                            "(./scripts/screenshots NAME shows one)")));
    }

    // What the check above leaves out as values: a value of the sample counts only as the whole text
    // of the widget that shows it, or inside the one text of ours that is said to hold it. A value
    // hides no label elsewhere that reads the same or holds it.
    void valuesHideNoTextOfOurs_data()
    {
        QTest::addColumn<QString>("shownIn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        // "status" shows the value "Alarm" as its whole text, "events" shows it inside a text of ours.
        const char *const rows[][4] = {
            {"the value where it is shown", "status", "Alarm", ""},
            {"a label elsewhere of the same word", "caption", "Alarm", "Alarm"},
            {"a label elsewhere of the word and a colon", "caption", "Alarm:", "Alarm"},
            {"a label elsewhere holding the word", "caption", "Alarm log", "Alarm, log"},
            {"more than the value where it is shown", "status", "Alarm:", "Alarm"},
            {"the value inside a text of ours", "events", "事件：Alarm", ""},
            {"an English text around the value", "events", "Event:Alarm", "Event"},
        };
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString(r[1]) << QString::fromUtf8(r[2]) << QString(r[3]);
    }

    void valuesHideNoTextOfOurs()
    {
        QFETCH(QString, shownIn);
        QFETCH(QString, text);
        QFETCH(QString, english);
        ShownTexts shown;
        shown.addValues("status", {"Alarm"});
        shown.addValuesWithin("events", {"Alarm"});
        QWidget page;
        for (const char *name : {"status", "caption", "events"}) {
            auto *label = new QLabel(&page);
            label->setObjectName(name);
            label->setText(name == shownIn ? text : QString::fromUtf8("中文"));
        }
        shown.start();
        qApp->installEventFilter(&shown);
        page.grab();
        qApp->removeEventFilter(&shown);
        QStringList found;
        for (const ShownTexts::Text &t : shown.take())
            found << englishWords(t.text, sameInBothWords());
        QCOMPARE(found.join(", "), english);
    }

    void formFontRendersChinese_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Chinese name") << QString::fromUtf8(formFontFamilyChinese);
        QTest::newRow("English name") << QString::fromUtf8(formFontFamily);
    }

    void formFontRendersChinese()
    {
        QFETCH(QString, family);
        installFontSubstitutions();
        QFont font(family, 10, QFont::Bold);
        QCOMPARE(QFontInfo(font).family(), QString("WenQuanYi Micro Hei"));

        // A sample of the texts the pages show in Chinese, with the full-width colon they use.
        const QString sample =
            QString::fromUtf8("开机关机日发电量总发电量PV功率电压：频率：视在功率：电流：状态："
                              "有功功率无自检浮充均充放电充满等待充电中电池逆变电网负载其他"
                              "母线电压环境温度℃设备协议版本监控版本控制版本设备类型设备名称"
                              "设备制造商减排量邮件设置确定取消");
        const QFontMetrics metrics(font);
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        for (const char32_t c : sample.toUcs4()) {
            const QString ch = QString::fromUcs4(&c, 1);
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(ch));
            QVERIFY2(raw.supportsCharacter(c), qPrintable(ch));
        }
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
