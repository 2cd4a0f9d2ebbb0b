#include "showntexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTextDocumentFragment>

#include <qcustomplot.h>

#include <algorithm>

namespace {

// One line of plain text: the words a rich text shows, without its tags and entities.
QString plain(const QString &text)
{
    const QString shown =
        Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return shown.simplified();
}

bool named(const QWidget *widget)
{
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_");
}

// The window's class, then each named widget from the window down to `widget`, then the widget's
// class when it has no name, and what of it shows the text when that is not its own text: enough to
// find the text in its form or its code.
QString whereIs(const QWidget *widget, const char *what)
{
    QStringList names{widget->window()->metaObject()->className()};
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (named(w))
            names.insert(1, w->objectName());
    }
    if (!widget->isWindow() && !named(widget))
        names << widget->metaObject()->className();
    return names.join(" > ") + (*what ? QString(" (%1)").arg(what) : QString());
}

} // namespace

void ShownTexts::addValues(const QString &place, const QStringList &shownValues)
{
    addValueGroup(place, false, shownValues);
}

void ShownTexts::addValuesWithin(const QString &place, const QStringList &shownValues)
{
    addValueGroup(place, true, shownValues);
}

void ShownTexts::addValueGroup(const QString &place, bool within, const QStringList &shownValues)
{
    auto group = std::find_if(values.begin(), values.end(),
                              [&](const Values &v) { return v.place == place && v.within == within; });
    if (group == values.end())
        group = values.insert(values.end(), Values{place, within, {}});
    for (const QString &value : shownValues) {
        const QString shown = value.simplified();
        if (!shown.isEmpty() && !group->texts.contains(shown))
            group->texts << shown;
    }
    // The longest first, so that a value inside a longer one does not cut the longer one apart.
    std::stable_sort(group->texts.begin(), group->texts.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

void ShownTexts::start()
{
    texts.clear();
    seen.clear();
    collecting = true;
}

QList<ShownTexts::Text> ShownTexts::take()
{
    collecting = false;
    seen.clear();
    return std::exchange(texts, {});
}

bool ShownTexts::eventFilter(QObject *watched, QEvent *event)
{
    if (collecting && event->type() == QEvent::Paint && watched->isWidgetType())
        collect(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}

void ShownTexts::add(QWidget *widget, const QString &text, const char *what)
{
    QString shown = plain(text);
    const QString where = whereIs(widget, what);
    // A value counts only where it is shown: a label elsewhere that reads the same, or holds it, is
    // still ours, and still checked.
    for (const Values &v : values) {
        if (where != v.place && !where.endsWith(" > " + v.place))
            continue;
        if (!v.within && v.texts.contains(shown))
            return;
        if (v.within) {
            for (const QString &value : v.texts)
                shown.replace(value, " ");
        }
    }
    shown = shown.simplified();
    if (shown.isEmpty())
        return;
    const Text entry{where, shown};
    const QString key = entry.where + '\n' + entry.text;
    if (seen.contains(key))
        return;
    seen.insert(key);
    texts << entry;
}

void ShownTexts::collect(QWidget *widget)
{
    // A title shows on a window that is shown; a page rendered alone shows inside the main window.
    if (widget->isWindow() && widget->isVisible())
        add(widget, widget->windowTitle(), "window title");
    if (auto *files = qobject_cast<QFileDialog *>(widget->window())) {
        if (widget == files) {
            for (const QString &filter : files->nameFilters())
                add(files, filter, "file type");
        }
        return;
    }
    add(widget, widget->toolTip(), "tool tip");

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        add(label, label->text());
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        add(button, QString(button->text()).remove('&'));
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        add(group, group->title());
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            add(tabs, tabs->tabText(i), "tab");
            add(tabs, tabs->tabToolTip(i), "tab's tool tip");
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            add(combo, combo->itemText(i), "item");
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        // What a field holds is a value; what it says while empty is ours.
        add(field, field->placeholderText(), "placeholder");
    } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
        for (const QAction *action : menu->actions())
            add(menu, QString(action->text()).remove('&'), "item");
    } else if (auto *plot = qobject_cast<QCustomPlot *>(widget)) {
        for (QCPAxis *axis : plot->axisRect()->axes())
            add(plot, axis->label(), "axis");
    } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
        // Table cells are values (the event texts stay English by design); the headers are ours.
        if (header->model()) {
            for (int i = 0; i < header->count(); ++i) {
                if (!header->isSectionHidden(i))
                    add(header, header->model()->headerData(i, header->orientation()).toString(), "header");
            }
        }
    } else if (auto *list = qobject_cast<QListWidget *>(widget->parentWidget())) {
        if (widget == list->viewport()) {
            for (int i = 0; i < list->count(); ++i)
                add(list, list->item(i)->text(), "item");
        }
    }
}
