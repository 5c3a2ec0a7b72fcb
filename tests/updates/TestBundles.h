#pragma once

#include <juce_core/juce_core.h>
#include "updates/InstallLocations.h"

namespace rackhold::test
{
    /** An XML property list whose dict holds the given children verbatim. */
    inline juce::String plistWithDict (const juce::String& dictChildren)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n" + dictChildren + "\n</dict>\n</plist>\n";
    }

    /** A property list as a bundle built by the maker carries it. */
    inline juce::String plistWithVersion (const juce::String& version)
    {
        return plistWithDict ("<key>CFBundleIdentifier</key><string>com.corvane.test</string>\n"
                              "<key>CFBundleShortVersionString</key><string>" + version + "</string>\n"
                              "<key>CFBundleVersion</key><string>999</string>");
    }

    /** Creates <VST3 folder>/<name>.vst3 as a directory bundle with the given metadata files
        (an empty text leaves that file out) and returns it. */
    inline juce::File makeBundle (const juce::String& name, const juce::String& plist,
                                  const juce::String& moduleInfo = {})
    {
        const auto bundle = manager::getVst3Folders().getFirst().getChildFile (name + ".vst3");
        bundle.getChildFile ("Contents/Resources").createDirectory();

        if (plist.isNotEmpty())
            bundle.getChildFile ("Contents/Info.plist").replaceWithText (plist);

        if (moduleInfo.isNotEmpty())
            bundle.getChildFile ("Contents/Resources/moduleinfo.json").replaceWithText (moduleInfo);

        return bundle;
    }
}
