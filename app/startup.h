#pragma once

#include <QLoggingCategory>

class QTranslator;

/// Start-up trace (off unless enabled, e.g. QT_LOGGING_RULES="pelmarovisto.startup.info=true").
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

/// The program's and the toolkit's Chinese catalogues; null unless installed, then kept for the
/// whole run.
extern QTranslator *appTranslator;
extern QTranslator *qtTranslator;

/// The box a second start shows before it ends, in the language of the catalogues installed.
void showRunningBox();

/// Installs both Chinese catalogues from the resources when language is not 0. A catalogue that does
/// not load is installed all the same and translates nothing.
void installTranslators(int language);
