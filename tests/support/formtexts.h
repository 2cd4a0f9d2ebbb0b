#pragma once

// Every text a page's form shows, gathered from the built widgets, so that a catalogue test covers
// each label, button, group, tab and combo item the form has, not a list typed beside it.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

/// The texts of the page's labels, buttons, group boxes, tabs and combo items, each once, without the
/// empty ones and the bare numbers (which no catalogue translates).
inline QStringList formTexts(const QWidget &page)
{
    QStringList texts{page.windowTitle()};
    for (const QLabel *label : page.findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : page.findChildren<QAbstractButton *>())
        texts << button->text();
    for (const QGroupBox *group : page.findChildren<QGroupBox *>())
        texts << group->title();
    for (const QTabWidget *tabs : page.findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    for (const QComboBox *combo : page.findChildren<QComboBox *>())
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    static const QRegularExpression number(QStringLiteral("^[0-9]*$"));
    texts.removeIf([](const QString &text) { return number.match(text).hasMatch(); });
    texts.removeDuplicates();
    return texts;
}

/// The texts among `sources` that the shipped Chinese catalogue does not translate in `context`;
/// "<no catalogue>" when it cannot be loaded.
inline QStringList untranslated(const char *context, const QStringList &sources)
{
    QTranslator chinese;
    if (!chinese.load(QStringLiteral(":/language/ch.qm")))
        return {QStringLiteral("<no catalogue>")};
    QStringList missing;
    for (const QString &source : sources) {
        if (chinese.translate(context, source.toUtf8().constData()).isEmpty())
            missing << source;
    }
    return missing;
}
