#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rackhold::test
{
    /** Writes the image as <name>.png into the folder named by RACKHOLD_SNAPSHOT_DIR, so a person
        can look at what a rendering test drew. Returns the file written, or a null file when the
        variable is unset or the write failed.

        Header-only so that only the suites that draw (and so link the graphics module) carry it. */
    inline juce::File writeSnapshot (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("RACKHOLD_SNAPSHOT_DIR", {});

        if (folder.isEmpty() || ! image.isValid())
            return {};

        const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (folder);

        if (! dir.createDirectory())
            return {};

        auto file = dir.getChildFile (name + ".png");
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (image, out))
            return {};

        out.flush();
        return file;
    }
}
