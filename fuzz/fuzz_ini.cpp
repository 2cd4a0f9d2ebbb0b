// Any bytes as the settings file: a hand-edited, truncated or foreign param.ini must load as
// settings the program can run with, through the same loaders it runs at start-up.

#include <QFile>

#include "core/folders.h"
#include "fuzz/fuzzsupport.h"
#include "core/settings.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    fuzz::initData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(pathParam.paramIniPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    readPublicParam();
    readCommunicationSet();
    readEmailSet();
    readSMSSet();
    return 0;
}
