#pragma once

#include <sys/resource.h>
#include <csignal>
#include <optional>

namespace rackhold::test
{
    /** Makes this process's files unable to grow past a number of bytes while the object lives,
        as if the disk were full at that point: a write that would go past the cap writes what
        fits, and one that starts at the cap fails with EFBIG (the signal the system would send
        instead is ignored meanwhile). The previous limit and signal handling come back on
        destruction.

        The cap holds for every thread of the process and every file it writes, the test
        runner's own output included: keep the object's life to the operation under test and
        report after it has gone. Child processes started meanwhile inherit both the cap and the
        ignored signal. */
    class FileSizeCap
    {
    public:
        explicit FileSizeCap (rlim_t maxBytes);
        ~FileSizeCap();

        /** False when the cap could not be set (the operation then runs uncapped). */
        bool isActive() const noexcept { return active; }

    private:
        struct rlimit previousLimit {};
        struct sigaction previousAction {};
        bool active = false;

        FileSizeCap (const FileSizeCap&) = delete;
        FileSizeCap& operator= (const FileSizeCap&) = delete;
    };

    /** Runs the operation while files cannot grow past maxBytes (uncapped when none is given) and
        returns what it returns; capped tells whether the cap could be set. The cap is lifted
        before this returns, so the caller's checks report with files free to grow. */
    template <typename Operation>
    auto whileFileSizesAreCapped (std::optional<rlim_t> maxBytes, bool& capped, Operation&& operation)
    {
        std::optional<FileSizeCap> cap;
        capped = ! maxBytes.has_value() || cap.emplace (*maxBytes).isActive();
        return operation();
    }
}
