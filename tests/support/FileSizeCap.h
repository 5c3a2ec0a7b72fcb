#pragma once

#include <csignal>
#include <sys/resource.h>

namespace rackhold::test
{
    /** Makes every write past the given file size fail for as long as the object lives, as on a
        full disk: the write that crosses the cap stores only the bytes below it and reports that
        short count, and later writes fail (EFBIG). The signal the kernel would send instead is
        ignored meanwhile. Restores the previous limit and signal handling on destruction. */
    class FileSizeCap
    {
    public:
        explicit FileSizeCap (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit capped = previous;
            capped.rlim_cur = bytes;
            active = setrlimit (RLIMIT_FSIZE, &capped) == 0;
        }

        ~FileSizeCap()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        /** False when the limit could not be set (the test cannot show anything then). */
        bool isActive() const noexcept { return active; }

        FileSizeCap (const FileSizeCap&) = delete;
        FileSizeCap& operator= (const FileSizeCap&) = delete;

    private:
        rlimit previous {};
        void (*previousHandler) (int) = SIG_DFL;
        bool active = false;
    };
}
