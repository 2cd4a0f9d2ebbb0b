// Any bytes as a settings archive chosen for import: the checks before anything is written (zip
// structure, entry names, kinds, sizes) and the unpacking of what passes them.

#include <QDir>
#include <QFile>

#include "fuzz/fuzzsupport.h"
#include "settings/packzip.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = fuzz::scratchFolder() + QStringLiteral("/param.zip");
    const QString folder = fuzz::scratchFolder() + QStringLiteral("/param");
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    // A settings folder as the program has it, so that what an archive would replace is there.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("/param.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[PublicParam]\nLanguage=0\n");
    ini.close();

    QString reason;
    PackZip::unzip(archive, folder, &reason);
    return 0;
}
