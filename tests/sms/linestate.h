#pragma once

#include <QString>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// The line settings as the terminal driver holds them, read through a second descriptor.
struct LineState
{
    speed_t speed = 0;
    tcflag_t cflag = 0;
};

inline LineState lineState(const QString &path)
{
    LineState state;
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios attributes{};
    if (fd >= 0 && ::tcgetattr(fd, &attributes) == 0) {
        state.speed = ::cfgetospeed(&attributes);
        state.cflag = attributes.c_cflag;
    }
    if (fd >= 0)
        ::close(fd);
    return state;
}
