#include "updates/Manifest.h"
#include "updates/VersionOrder.h"

// Any text a feed may serve must come back as a record, never as a crash or a hang.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto info = cvn::parseManifest (text, "windows", "1.2.3");

    // The version order must stay a total order on whatever the feed names.
    const auto forward = cvn::compareVersions (info.latestVersion, text);
    const auto backward = cvn::compareVersions (text, info.latestVersion);
    if ((forward > 0) != (backward < 0))
        __builtin_trap();

    return 0;
}
