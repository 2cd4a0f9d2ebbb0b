#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QRawFont>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "resources/fonts.h"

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
