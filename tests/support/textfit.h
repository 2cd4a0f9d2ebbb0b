#pragma once

// Whether a page's texts fit and are translated, in the fonts and the catalogue the program ships:
// shared by the page tests that check their forms' widths.

#include "tests/support/formtexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

#include <memory>

/// The page built as the program builds it, in Chinese when `chinese` (the catalogue is removed
/// again once the page has set its texts). Null when the catalogue cannot be loaded.
template <typename Page> std::unique_ptr<Page> pageInLanguage(bool chinese)
{
    QTranslator catalogue;
    if (!catalogue.load(QStringLiteral(":/language/ch.qm")))
        return nullptr;
    if (chinese)
        QCoreApplication::installTranslator(&catalogue);
    auto page = std::make_unique<Page>();
    if (chinese)
        QCoreApplication::removeTranslator(&catalogue);
    return page;
}

/// The data column of a text-fit test: "chinese", one row for English and one for Chinese.
inline void addLanguageColumn()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

/// True when the ink of the label's text lies inside the label.
inline bool labelFits(const QLabel &label)
{
    return label.fontMetrics().tightBoundingRect(label.text()).right() < label.contentsRect().width();
}

/// True when `value` fits the part of the line edit that shows text.
inline bool editFits(const QLineEdit &edit, const QString &value)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    const QRect text = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return edit.fontMetrics().horizontalAdvance(value) < text.width();
}

/// The closed combo as drawn with its entry `index` chosen (without running the page's slots).
inline QImage comboFieldImage(QComboBox &combo, int index)
{
    const QSignalBlocker quiet(&combo);
    combo.setCurrentIndex(index);
    return combo.grab().toImage();
}

/// The tooltip a user sees when resting the pointer on the widget.
inline QString shownToolTip(QWidget &widget)
{
    QToolTip::hideText();
    const QPoint centre = widget.rect().center();
    QHelpEvent rest(QEvent::ToolTip, centre, widget.mapToGlobal(centre));
    QCoreApplication::sendEvent(&widget, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

/// Empty when a user can tell the combo's entries `first` and `second` apart and read each whole:
/// the closed field looks different with each, its tooltip names the chosen one whole, and the open
/// list is wide enough for its longest entry. Else what is wrong, for the failure message.
inline QString comboShowsWholeNames(QComboBox &combo, int first, int second)
{
    if (comboFieldImage(combo, first) == comboFieldImage(combo, second))
        return QStringLiteral("the field looks the same with \"%1\" and \"%2\"")
            .arg(combo.itemText(first), combo.itemText(second));
    for (int index : {first, second}) {
        const QSignalBlocker quiet(&combo);
        combo.setCurrentIndex(index);
        const QString tip = shownToolTip(combo);
        if (tip != combo.itemText(index))
            return QStringLiteral("the tooltip for \"%1\" reads \"%2\"").arg(combo.itemText(index), tip);
    }
    combo.showPopup();
    QAbstractItemView *list = combo.view();
    const bool open = QTest::qWaitForWindowExposed(list->window());
    const int room = open ? list->viewport()->width() : 0;
    const int needed = list->sizeHintForColumn(0);
    combo.hidePopup();
    if (room < needed)
        return QStringLiteral("the open list has %1 px for entries that need %2 px").arg(room).arg(needed);
    return {};
}

/// Makes `style` the application's style until the result goes out of scope.
[[nodiscard]] inline auto useStyle(const QString &style)
{
    auto back = qScopeGuard([before = QApplication::style()->name()] { QApplication::setStyle(before); });
    QApplication::setStyle(style);
    return back;
}
