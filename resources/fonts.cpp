#include "fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

void installFontSubstitutions()
{
    // Qt tries the substitutes in order; the first is Debian's fonts-wqy-microhei, the second
    // covers systems that ship Noto instead.
    const QStringList substitutes = {QStringLiteral("WenQuanYi Micro Hei"),
                                     QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QString::fromUtf8(formFontFamilyChinese), substitutes);
    QFont::insertSubstitutions(QString::fromUtf8(formFontFamily), substitutes);
}
