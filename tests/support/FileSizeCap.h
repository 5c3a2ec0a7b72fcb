#pragma once

#include <juce_core/juce_core.h>
#include <csignal>
#include <sys/resource.h>

namespace rackhold::test
{
    /** Makes this process's disk look full beyond a file size: while the object lives, no file
        can grow past maxFileBytes (RLIMIT_FSIZE) and a write that would is cut short or fails
        with EFBIG, as on a full disk, instead of raising SIGXFSZ, which is ignored meanwhile.
        Everything else in the process is capped too (the threads of a job and of a loopback
        server, the test framework's own files), so keep the cap above what they write and keep
        the object's lifetime short. Child processes started meanwhile inherit both the cap and
        the ignored signal. The previous limit and signal action come back on destruction. */
    class FileSizeCap
    {
    public:
        explicit FileSizeCap (juce::int64 maxFileBytes);
        ~FileSizeCap();

        /** False when the limit could not be set (then nothing was changed). */
        bool isActive() const noexcept { return active; }

    private:
        struct rlimit previousLimit {};
        struct sigaction previousAction {};
        bool active = false;

        JUCE_DECLARE_NON_COPYABLE (FileSizeCap)
    };
}
