#include "support/FileSizeCap.h"

#include <algorithm>

namespace rackhold::test
{
    FileSizeCap::FileSizeCap (rlim_t maxBytes)
    {
        if (::getrlimit (RLIMIT_FSIZE, &previousLimit) != 0)
            return;

        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset (&ignore.sa_mask);

        if (::sigaction (SIGXFSZ, &ignore, &previousAction) != 0)
            return;

        // Only the soft limit moves, so it can be raised back without privileges.
        auto capped = previousLimit;
        capped.rlim_cur = std::min (maxBytes, previousLimit.rlim_max);

        if (::setrlimit (RLIMIT_FSIZE, &capped) != 0)
        {
            ::sigaction (SIGXFSZ, &previousAction, nullptr);
            return;
        }

        active = true;
    }

    FileSizeCap::~FileSizeCap()
    {
        if (! active)
            return;

        ::setrlimit (RLIMIT_FSIZE, &previousLimit);
        ::sigaction (SIGXFSZ, &previousAction, nullptr);
    }
}
