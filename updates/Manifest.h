#pragma once

#include "updates/UpdateInfo.h"

namespace cvn
{
    /** Reads a product's update manifest (JSON) for one platform into a release record.
        Never fails: problems come back as a readable text in the record's error, with whatever
        was read before the problem; platform and currentVersion are always filled. */
    UpdateInfo parseManifest (const juce::String& manifestText,
                              const juce::String& platform,
                              const juce::String& currentVersion);
}
