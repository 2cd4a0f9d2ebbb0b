#include "globalparams.h"

#include "eventtexts.h"
#include "folders.h"
#include "settings.h"

void initGlobalParams()
{
    initDirectories();
    initEventTexts();
    readPublicParam();
    readCommunicationSet();
    readEmailSet();
    readSMSSet();
}
