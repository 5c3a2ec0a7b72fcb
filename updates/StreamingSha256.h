#pragma once

#include <memory>
#include <juce_core/juce_core.h>

struct evp_md_ctx_st;

namespace manager
{
    /** SHA-256 over the bytes as they arrive, so verifying costs no second pass over the file. */
    class StreamingSha256
    {
    public:
        StreamingSha256();

        void update (const void* data, size_t size);

        /** Lower-case hexadecimal digest, or empty if hashing failed. */
        juce::String finish();

    private:
        struct Free { void operator() (evp_md_ctx_st* c) const; };
        std::unique_ptr<evp_md_ctx_st, Free> context;
        bool ok = false;
    };
}
