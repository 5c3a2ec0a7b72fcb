#include "support/FileSizeCap.h"

namespace rackhold::test
{
    FileSizeCap::FileSizeCap (juce::int64 maxFileBytes)
    {
        if (maxFileBytes < 0 || ::getrlimit (RLIMIT_FSIZE, &previousLimit) != 0)
            return;

        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset (&ignore.sa_mask);

        // The signal is ignored first, so no write can meet the cap while it would still kill us.
        if (::sigaction (SIGXFSZ, &ignore, &previousAction) != 0)
            return;

        auto capped = previousLimit;
        capped.rlim_cur = previousLimit.rlim_max == RLIM_INFINITY ? (rlim_t) maxFileBytes
                                                                   : juce::jmin ((rlim_t) maxFileBytes, previousLimit.rlim_max);

        active = ::setrlimit (RLIMIT_FSIZE, &capped) == 0;

        if (! active)
            ::sigaction (SIGXFSZ, &previousAction, nullptr);
    }

    FileSizeCap::~FileSizeCap()
    {
        if (! active)
            return;

        // The limit goes before the signal comes back, for the same reason.
        ::setrlimit (RLIMIT_FSIZE, &previousLimit);
        ::sigaction (SIGXFSZ, &previousAction, nullptr);
    }
}
