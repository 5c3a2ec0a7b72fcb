/*
 * Hashes bytes with SHA-256 through an OpenSSL digest context as they arrive: the constructor sets
 * it up, update feeds it, and finish yields hex; any failure sticks in ok, so finish then returns
 * empty.
 */
#include "updates/StreamingSha256.h"

#include <openssl/evp.h>

namespace manager
{
    StreamingSha256::StreamingSha256() : context (EVP_MD_CTX_new())
    {
        ok = context != nullptr && EVP_DigestInit_ex (context.get(), EVP_sha256(), nullptr) == 1;
    }

    void StreamingSha256::update (const void* data, size_t size)
    {
        // Short-circuits after a failure, so a broken context is never fed again.
        ok = ok && EVP_DigestUpdate (context.get(), data, size) == 1;
    }

    juce::String StreamingSha256::finish()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;

        if (! ok || EVP_DigestFinal_ex (context.get(), digest, &length) != 1)
            return {};

        return juce::String::toHexString (digest, (int) length, 0);
    }

    void StreamingSha256::Free::operator() (EVP_MD_CTX* c) const
    {
        EVP_MD_CTX_free (c);
    }
}
