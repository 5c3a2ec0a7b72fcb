/*
 * Checks the version helpers in cvn against tables of cases: compareVersions, splitVersion and
 * isNewer. Each compareVersions row runs in both argument orders, so one row checks both a result
 * and its mirror.
 */
#include <gtest/gtest.h>
#include "updates/VersionOrder.h"

namespace
{
    // expected must be exactly -1, 0 or 1, because EXPECT_EQ compares the returned value itself
    // and not just its sign.
    struct Order { const char* a; const char* b; int expected; };

    class CompareVersions : public ::testing::TestWithParam<Order> {};

    TEST_P (CompareVersions, GivesExactSign)
    {
        const auto& c = GetParam();
        EXPECT_EQ (cvn::compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must negate the result. A row expecting 0 therefore also proves
        // that equality holds in both directions.
        EXPECT_EQ (cvn::compareVersions (c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }

    // Core parts compare as numbers ("1.10" beats "1.9"), and a version without a pre-release
    // beats the same version with one. Pre-release text compares character by character, so
    // "beta.10" sorts before "beta.9" because '1' < '9'.
    INSTANTIATE_TEST_SUITE_P (Table, CompareVersions, ::testing::Values (
        Order { "1.2", "1.2.0", 0 },
        Order { "1.10", "1.9", 1 },
        Order { "1.100", "1.2", 1 },
        Order { "2.0.0-beta", "2.0.0", -1 },
        Order { "1.0-rc1", "1.0-beta2", 1 },
        Order { "1.0-beta.10", "1.0-beta.9", -1 },
        Order { "1.0-a", "1.0-zzz", -1 },
        Order { "1.0-beta", "1.0-Beta", 1 },        // by character code: 'b' after 'B'
        Order { "1.0-", "1.0", 0 },                 // a trailing hyphen has no pre-release
        Order { "1..2", "1.2", 0 },                 // empty tokens are dropped
        Order { "1. .2", "1.2", 0 },                // so are blank ones
        Order { " 1.2 ", "1.2", 0 },
        Order { "01.2", "1.2", 0 },
        Order { "1a.2", "1.2", 0 },                 // leading digits count
        Order { "v2.0", "0.0", 0 },                 // a leading letter counts as 0
        Order { "v2", "1", -1 },
        Order { "", "", 0 },
        Order { ".....", "", 0 },
        Order { ".....", "0", 0 },
        Order { ".....", "0.1", -1 },
        // Numbers beyond the range of int keep their order instead of wrapping around.
        Order { "99999999999999999999.1", "1.0", 1 },
        Order { "99999999999999999999.1", "99999999999999999998.9", 1 },
        Order { "4294967297", "2", 1 },
        Order { "2147483648", "2147483647", 1 },
        Order { "000000000000000000000000000001", "1", 0 }));

    TEST (SplitVersion, CutsAtTheFirstHyphenOfTheTrimmedText)
    {
        struct Split { const char* version; const char* core; const char* pre; };
        // Only the first hyphen cuts, so "beta-2" keeps its own hyphen. A leading hyphen gives an
        // empty core, and the text is trimmed before it is cut.
        for (const auto& c : { Split { "1.0-beta-2", "1.0", "beta-2" },
                               Split { " 2.0 ", "2.0", "" },
                               Split { "1.0-", "1.0", "" },
                               Split { "-x", "", "x" },
                               Split { "", "", "" } })
        {
            // Both outputs start as "stale", so each row proves that splitVersion overwrites them,
            // including with empty strings.
            juce::String core ("stale"), pre ("stale");
            cvn::splitVersion (c.version, core, pre);
            EXPECT_EQ (core, juce::String (c.core)) << c.version;
            EXPECT_EQ (pre, juce::String (c.pre)) << c.version;
        }
    }

    TEST (IsNewer, AnythingBeatsNothingButNothingBeatsNothing)
    {
        struct Case { const char* candidate; const char* current; bool newer; };
        // A blank candidate is never newer, while any non-blank candidate, even "abc", beats a
        // blank current. Equal versions such as "1.2.0" and "1.2" are not newer.
        for (const auto& c : { Case { "1.0", "", true },
                               Case { "1.0", "  ", true },
                               Case { "abc", "", true },
                               Case { "", "", false },
                               Case { "  ", "", false },
                               Case { "", "1.0", false },
                               Case { "1.0", "1.0", false },
                               Case { "2.0.0", "2.0.0-beta", true },
                               Case { "2.0.0-beta", "2.0.0", false },
                               Case { "1.10", "1.9", true },
                               Case { "1.2.0", "1.2", false },
                               Case { "99999999999999999999", "4294967295", true } })
            EXPECT_EQ (cvn::isNewer (c.candidate, c.current), c.newer) << c.candidate << " over " << c.current;
    }
}
