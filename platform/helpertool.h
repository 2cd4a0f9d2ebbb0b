#pragma once

#include <QString>

/// The command a person types at a shell to run `name`, a helper program that comes with this one
/// (the password tool): the full path of the copy in `programFolder`, the folder of the program that
/// names it, quoted where the shell would split or read it otherwise; the bare name where the PATH
/// finds that same file, or where that folder has none (all that is left is a copy installed on the
/// PATH).
QString helperToolCommand(const QString &name, const QString &programFolder);

/// The password tool (pelmarovisto-passwd) as helperToolCommand names it beside this program, where
/// the build and an installation put it.
QString passwordToolCommand();

/// `path` as one word for the system's shell: unchanged when it holds nothing the shell would read,
/// else quoted.
QString shellQuoted(const QString &path);

/// The file name of program `name` on this system (with ".exe" on Windows).
QString executableFileName(const QString &name);
