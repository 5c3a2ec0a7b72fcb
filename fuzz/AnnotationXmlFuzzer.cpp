#include "settings/OutsideText.h"
#include "kit/annotations/AnnotationModel.h"
#include "settings/UntrustedXml.h"

// A stored annotation document is read back from text the host keeps on disk, the way this
// program reads any XML from outside: whatever that text holds, reading it must leave a usable
// model. Only the reader runs here, so that it is fuzzed at full speed; painting what was read is
// fuzz_annotation_paint's work.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = OutsideText::decode (data, size);

    if (auto xml = UntrustedXml::parse (text))
    {
        AnnotationModel model;
        model.fromXml (*xml);

        // What was read must write out and read back without trouble.
        if (auto again = model.toXml())
            model.fromXml (*again);
    }

    return 0;
}
