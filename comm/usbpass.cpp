#include "communication.h"

// The USB link's part of the polling cycle. No HID transport is built in yet: the link never
// opens, nothing is written, and every USB polling step fails, so the link status ends at "failed"
// after five passes while commands and a read request wait in their queues.

namespace thread {

void Communication::usbPass()
{
    countFailedStep();
}

bool Communication::openHidLink()
{
    return false;
}

void Communication::closeHidLink() {}

bool Communication::writeRegisterUsb(int, uint16_t)
{
    return false;
}

} // namespace thread
