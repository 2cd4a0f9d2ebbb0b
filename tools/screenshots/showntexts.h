#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

/// Collects the texts that the widgets show while they are painted: labels, buttons, titles, tabs,
/// combo items, headers, list items, menus, chart axes, placeholders, tool tips, the titles of shown
/// windows, and a file dialog's title and filters. Values are data, not texts, and are left out: what
/// a page shows in its fields and table cells, the rest of a file dialog (Qt's words and the disk's
/// names), and the values given to addValues wherever they appear. Installed on the application while
/// the pages are rendered, it sees what the pictures show.
class ShownTexts : public QObject
{
    Q_OBJECT

public:
    struct Text
    {
        QString where; ///< the window's class, the named widgets down to the one that shows it, the part
        QString text;  ///< as shown: rich text reduced to its words, one line
        bool operator==(const Text &other) const { return where == other.where && text == other.text; }
    };

    /// Texts that are values of the sample (port names, the event texts, which stay English by
    /// design): cut out of every text collected.
    void addValues(const QStringList &shownValues);
    /// Starts collecting into an empty list.
    void start();
    /// Stops collecting and hands over what was collected, each text once, in the order first seen.
    QList<Text> take();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void collect(QWidget *widget);
    /// Adds `text` as `widget` shows it; `what` names the part of the widget when it is not its text.
    void add(QWidget *widget, const QString &text, const char *what = "");

    bool collecting = false;
    QList<Text> texts;
    QSet<QString> seen;
    QStringList values;
};
