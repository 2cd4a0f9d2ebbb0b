#pragma once

#include <QString>

/// Every folder and file path the program uses; forward slashes, no trailing slash.
struct PathSettings
{
    QString paramDir;      ///< settings folder: data location + "/param"
    QString paramIniPath;  ///< paramDir + "/param.ini"
    QString dataDbDir;     ///< daily analog-data files
    QString eventDbDir;    ///< daily event files
    QString smsDbDir;      ///< monthly SMS logs and the recipient file
    QString curveDbDir;    ///< created, never used
    QString dayGenDbDir;   ///< daily generation files
    QString monthGenDbDir; ///< monthly generation files
    QString yearGenDbDir;  ///< yearly generation files
    QString totalGenDbDir; ///< the total generation file
};

extern PathSettings pathParam;

/// Computes pathParam for this user and program and creates the missing folders.
void initDirectories();

/// The same for a given data location and program folder (used by initDirectories).
/// The database root is programDir + "/db" when that can be used, else dataLocation + "/db".
void initDirectoriesIn(const QString &dataLocation, const QString &programDir);
