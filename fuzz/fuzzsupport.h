#pragma once

// What every fuzz target needs once per process: the application object some Qt classes insist on,
// quiet warnings (a damaged input makes the product warn on every run, which would only slow the
// fuzzer down), and a data folder of the process's own with the program's folders in it.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/folders.h"

namespace fuzz {

inline void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

/// Creates the QCoreApplication (kept to the end of the process) and silences Qt's messages unless
/// PELMAROVISTO_FUZZ_VERBOSE is set, for reading what a crashing input makes the program say.
inline void startApplication(int *argc, char ***argv)
{
    static int appArgc = 1;
    static char *appArgv[] = {argc && *argc > 0 ? (*argv)[0] : const_cast<char *>("fuzz"), nullptr};
    static QCoreApplication *app = new QCoreApplication(appArgc, appArgv);
    (void)app;
    if (!qEnvironmentVariableIsSet("PELMAROVISTO_FUZZ_VERBOSE"))
        qInstallMessageHandler(dropMessage);
}

/// A folder that lives as long as the process, in the temporary folder (scripts/fuzz points TMPDIR
/// at one in memory, since some targets write files on every input). pathParam points into it once
/// initData() ran.
inline QString scratchFolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelmarovisto-fuzz-XXXXXX"));
        if (!dir->isValid())
            std::abort();
    }
    return dir->path();
}

/// Sets pathParam to the program's folders inside the scratch folder and creates them.
inline void initData()
{
    const QString root = scratchFolder();
    initDirectoriesIn(root + QStringLiteral("/data"), root + QStringLiteral("/program"));
}

/// Reads the input from the front: the fuzz targets cut their input into the pieces a peer would
/// send. Reads past the end give zeros and empty pieces.
class Input
{
public:
    Input(const uint8_t *data, size_t size) : data(data), size(size) {}
    bool atEnd() const { return position >= size; }
    size_t left() const { return size - position; }
    uint8_t byte() { return atEnd() ? 0 : data[position++]; }
    QByteArray bytes(size_t count)
    {
        const size_t n = count < left() ? count : left();
        QByteArray piece(reinterpret_cast<const char *>(data + position), qsizetype(n));
        position += n;
        return piece;
    }
    QByteArray rest() { return bytes(left()); }

private:
    const uint8_t *data;
    size_t size;
    size_t position = 0;
};

} // namespace fuzz
