#include "kit/annotations/AnnotationModel.h"

// A stored annotation document is read back from text the host keeps on disk: whatever that text
// holds, reading it must leave a usable model.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    if (auto xml = juce::parseXML (text))
    {
        AnnotationModel model;
        model.fromXml (*xml);

        // What was read must write out and read back without trouble.
        if (auto again = model.toXml())
            model.fromXml (*again);
    }

    return 0;
}
