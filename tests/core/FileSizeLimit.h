#pragma once

#include <csignal>
#include <sys/resource.h>

namespace coretest
{
    /** While alive, a write that would make any file of this process larger than
        the limit fails part-way (EFBIG) instead of raising SIGXFSZ: a disk that
        fills up in the middle of a save. */
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit = previous;
            limit.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limit);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        FileSizeLimit (const FileSizeLimit&) = delete;
        FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
}
