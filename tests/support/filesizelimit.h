#pragma once

#include <csignal>

#include <sys/resource.h>

/// While it lives, no file of this process can grow past `bytes`: the disk "fills" part way through
/// a write, which then fails with "File too large" rather than ending the process. Messages printed
/// meanwhile to a file past that size would be lost, so keep it short.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool ok = false;

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};
