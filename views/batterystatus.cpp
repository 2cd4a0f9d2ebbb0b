#include "batterystatus.h"

#include <QCoreApplication>

namespace {

// The words are translated in the context of each page that shows them, so the catalogue carries
// them once per page; the second column only tells the translation tools so.
const char *const words[][2] = {
    {QT_TRANSLATE_NOOP("MainInfoDialog", "None"), QT_TRANSLATE_NOOP("InputInfoDialog", "None")},
    {QT_TRANSLATE_NOOP("MainInfoDialog", "SelfTest"), QT_TRANSLATE_NOOP("InputInfoDialog", "SelfTest")},
    {QT_TRANSLATE_NOOP("MainInfoDialog", "Floating Charging"),
     QT_TRANSLATE_NOOP("InputInfoDialog", "Floating Charging")},
    {QT_TRANSLATE_NOOP("MainInfoDialog", "Constant Charging"),
     QT_TRANSLATE_NOOP("InputInfoDialog", "Constant Charging")},
    {QT_TRANSLATE_NOOP("MainInfoDialog", "Discharging"), QT_TRANSLATE_NOOP("InputInfoDialog", "Discharging")},
    {QT_TRANSLATE_NOOP("MainInfoDialog", "Charge Finished"),
     QT_TRANSLATE_NOOP("InputInfoDialog", "Charge Finished")},
    {QT_TRANSLATE_NOOP("MainInfoDialog", "Waiting for Charging"),
     QT_TRANSLATE_NOOP("InputInfoDialog", "Waiting for Charging")},
};

} // namespace

QString batteryStatusWord(const char *context, const QString &entry5)
{
    // Compared as text: " 3", "03" or "3.0" are not status codes the device sends.
    for (int code = 0; code < int(std::size(words)); ++code) {
        if (entry5 == QString::number(code))
            return QCoreApplication::translate(context, words[code][0]);
    }
    return QString();
}
