#include "platform/deviceaccess.h"

// Windows gives every user the serial ports and HID devices; an open that fails is busy or gone.
QString deviceAccessProblem(const QString &, DeviceKind)
{
    return {};
}
