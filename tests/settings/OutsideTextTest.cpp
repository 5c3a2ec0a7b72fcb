#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "settings/OutsideText.h"

// A file's bytes decode as the framework decodes them, from a buffer that holds exactly them (a
// file read into memory has no terminating zero): in the sanitizer build, a look past the end fails.
TEST (OutsideText, DecodesBytesWithoutReadingPastThem)
{
    const std::vector<uint8_t> cases[] = {
        {}, { 'a' }, { 0xef, 0xbb, 0xbf }, { 0xef, 0xbb, 0xbf, 'a' }, { 0xef, 0xbb }, { 0xff, 0xfe }, { 0xfe, 0xff },
        { 0xff, 0xfe, 'a' }, { 0xff, 0xfe, 'a', 0 }, { 0xfe, 0xff, 0, 'a' }, { 0xe9, 't', 0xe9 }, { 0, 'a' }, { 'a', 0, 'b' },
    };

    for (const auto& bytes : cases)
    {
        const auto exact = std::make_unique<uint8_t[]> (bytes.size());
        std::copy (bytes.begin(), bytes.end(), exact.get());

        // What the framework makes of the same bytes when it may read one zero past them.
        auto terminated = bytes;
        terminated.push_back (0);
        const auto expected = juce::String::createStringFromData (terminated.data(), (int) bytes.size());

        EXPECT_EQ (OutsideText::decode (exact.get(), bytes.size()), expected) << juce::String::toHexString (bytes.data(), (int) bytes.size());
    }
}
