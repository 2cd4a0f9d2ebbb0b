#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "core/folders.h"

/// Points the program's folders into a temporary folder: data location "data", program folder
/// "program" (so the history files go there too).
inline bool useTemporaryFolders(const QTemporaryDir &folders)
{
    if (!folders.isValid() || !QDir(folders.path()).mkpath("program"))
        return false;
    initDirectoriesIn(folders.path() + "/data", folders.path() + "/program");
    return true;
}
