#pragma once

#include <QString>

/// The command a person types at a shell to run `name`, a helper program that comes with this one
/// (the password tool): the full path of the copy beside this program's executable, else of
/// `builtFile`, where the build put it, quoted where the shell would split or read it otherwise;
/// the bare name where the PATH finds that same file, or where neither place has one (all that is
/// left is a copy installed on the PATH).
QString helperToolCommand(const QString &name, const QString &builtFile);

/// The password tool (pelmarovisto-passwd) as helperToolCommand names it, with the place this
/// build put it.
QString passwordToolCommand();

/// `path` as one word for the system's shell: unchanged when it holds nothing the shell would read,
/// else quoted.
QString shellQuoted(const QString &path);

/// The file name of program `name` on this system (with ".exe" on Windows).
QString executableFileName(const QString &name);
