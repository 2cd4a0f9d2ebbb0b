#pragma once

#include <QString>

/// Ticks of the main window's one-second timer since the program started; never reset. It counts
/// ticks of the GUI thread, so a busy moment of the window is missing from it.
extern int runTimeSeconds;

/// "hh:mm:ss", with days in front as "ddd:" once there are any ("01d:02:03:04"); every number is at
/// least two digits wide and keeps all its digits beyond that.
QString formatRunTime(unsigned seconds);
