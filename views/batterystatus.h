#pragma once

#include <QString>

/// The battery status word of live-value entry 5 ("0".."6", compared as text), translated in the
/// catalogue context of the page that shows it; an empty text for anything else.
QString batteryStatusWord(const char *context, const QString &entry5);
