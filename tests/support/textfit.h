#pragma once

// Whether a page's texts fit and are translated, in the fonts and the catalogue the program ships:
// shared by the page tests that check their forms' widths.

#include "tests/support/formtexts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTest>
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
