#include "platform/localsocketpath.h"

// A named pipe lives in the user's session; the server's user-access option keeps others out.
QString userLocalServerName(const QString &applicationName)
{
    return applicationName;
}
