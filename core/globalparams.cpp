/*
 * Runs each start-up loader once, in a fixed order, from one entry point.
 */
#include "globalparams.h"

#include "core/eventtexts.h"
#include "core/folders.h"
#include "core/settings.h"

void initGlobalParams()
{
    initDirectories();
    initEventTexts();
    readPublicParam();
    readCommunicationSet();
    readEmailSet();
    readSMSSet();
}
