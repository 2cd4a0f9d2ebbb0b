#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

/// Collects the texts that the widgets show while they are painted: labels, buttons, titles, tabs,
/// combo items, headers, list items, menus, chart axes, placeholders, tool tips, the titles of shown
/// windows, and a file dialog's title and filters. Values are data, not texts, and are left out: what
/// a page shows in its fields and table cells, the rest of a file dialog (Qt's words and the disk's
/// names), and the values of the sample given below, only where they are shown. Installed on the
/// application while the pages are rendered, it sees what the pictures show.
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

    /// Values of the sample that `place` shows as its whole text (the event text of the status line, a
    /// port of a port list): a text shown there that is one of them is left out, and nothing else is.
    /// `place` is the end of where a text is shown, as Text::where gives it ("invstatus",
    /// "portcomboBox (item)", "QMessageBox > QLabel").
    void addValues(const QString &place, const QStringList &shownValues);
    /// Values that a text of ours at `place` holds inside it (the events in the bell's tip, a command
    /// to type on a line of a message): cut out of the texts shown there, the rest of each kept.
    void addValuesWithin(const QString &place, const QStringList &shownValues);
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

    struct Values
    {
        QString place;
        bool within;
        QStringList texts; ///< as shown, on one line; the longest first
    };
    void addValueGroup(const QString &place, bool within, const QStringList &shownValues);

    bool collecting = false;
    QList<Text> texts;
    QSet<QString> seen;
    QList<Values> values;
};
