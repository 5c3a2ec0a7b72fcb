/*
 * Answers where VST3 plug-ins go on this platform and what is installed there by reading the file
 * system anew on each call. findInstalledBundles checks each VST3 folder for the bundle name.
 * getInstalledVersion reads each bundle it finds, first the property list and then
 * moduleinfo.json, and takes the first version that is not empty. Both metadata readers go through
 * the untrusted XML and JSON parsers because the files may hold anything.
 */
#include "updates/InstallLocations.h"
#include "settings/OutsideText.h"
#include "settings/UntrustedXml.h"
#include "updates/UntrustedText.h"

namespace manager
{
    juce::String getPlatformName()
    {
        // Fixed for this platform; manifests and settings keys use it as given.
        return "windows";
    }

    juce::File getHomeFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    juce::Array<juce::File> getVst3Folders()
    {
        // A relative value names no folder of its own: plug-ins would land wherever the program
        // happened to be started. It counts as unset.
        const auto localAppData = juce::SystemStats::getEnvironmentVariable ("LOCALAPPDATA", {});
        // For example, an absolute LOCALAPPDATA of C:\...\AppData\Local gives
        // C:\...\AppData\Local\Programs\Common\VST3, while an empty or relative value falls back
        // to AppData/Local under the home folder.
        const auto root = juce::File::isAbsolutePath (localAppData) ? juce::File (localAppData)
                                                                    : getHomeFolder().getChildFile ("AppData/Local");
        return { root.getChildFile ("Programs/Common/VST3") };
    }

    juce::Array<juce::File> getAuFolders()
    {
        // No folders here means installPlugin never installs Audio Unit bundles on this platform.
        return {};
    }

    juce::Array<juce::File> getPluginFolders()
    {
        auto folders = getVst3Folders();
        folders.addArray (getAuFolders());
        return folders;
    }

    juce::Array<juce::File> findInstalledBundles (const juce::String& bundleName)
    {
        juce::Array<juce::File> found;

        // Without this check an empty name would look for an item called just ".vst3".
        if (bundleName.isEmpty())
            return found;

        for (const auto& folder : getVst3Folders())
        {
            const auto candidate = folder.getChildFile (bundleName + ".vst3");

            // exists() accepts both a directory bundle and a single file.
            if (candidate.exists())
                found.add (candidate);
        }

        return found;
    }

    bool isBundleInstalled (const juce::String& bundleName)
    {
        return ! findInstalledBundles (bundleName).isEmpty();
    }

    juce::String getInstalledVersion (const juce::String& bundleName)
    {
        // The order of the folders decides whose version wins when several bundles carry one.
        for (const auto& bundle : findInstalledBundles (bundleName))
        {
            auto version = readPlistVersion (bundle);

            if (version.isEmpty())
                version = readModuleInfoVersion (bundle);

            if (version.isNotEmpty())
                return version;
        }

        return {};
    }

    juce::String readPlistVersion (const juce::File& bundle)
    {
        const auto plist = bundle.getChildFile ("Contents/Info.plist");

        juce::MemoryBlock bytes;

        if (! plist.existsAsFile() || ! plist.loadFileAsData (bytes))
            return {};

        // The raw bytes are decoded the same way as feed text before parsing.
        return versionFromPlistText (OutsideText::decode (bytes.getData(), bytes.getSize()));
    }

    juce::String versionFromPlistText (const juce::String& plistText)
    {
        const auto document = UntrustedXml::parse (plistText);

        if (document == nullptr)
            return {};

        // Only a dict that is a direct child of the parsed root element is searched.
        const auto* dict = document->getChildByName ("dict");

        if (dict == nullptr)
            return {};

        // A property list alternates keys and values; the value we want is the element that
        // directly follows the version key, and it only counts when it is a string.
        bool afterVersionKey = false;

        for (const auto* child : dict->getChildIterator())
        {
            // Whitespace between elements is skipped so that it doesn't break the pairing of a key
            // with its value.
            if (child->isTextElement())
                continue;

            if (child->hasTagName ("key"))
            {
                // Each key resets the flag. For example,
                // <key>CFBundleShortVersionString</key><string>1.2.0</string> gives "1.2.0", while
                // the same key followed by <integer> gives an empty result and ends the search.
                afterVersionKey = child->getAllSubText().trim() == "CFBundleShortVersionString";
                continue;
            }

            if (afterVersionKey)
                return child->hasTagName ("string") ? child->getAllSubText().trim() : juce::String();
        }

        return {};
    }

    juce::String readModuleInfoVersion (const juce::File& bundle)
    {
        const auto moduleInfo = bundle.getChildFile ("Contents/Resources/moduleinfo.json");

        if (! moduleInfo.existsAsFile())
            return {};

        // A bundle is the maker's file on the user's disk, but anything may have written it.
        juce::var root;
        // A top-level array, number or string is rejected along with text that doesn't parse.
        if (! cvn::parseUntrustedJson (moduleInfo.loadFileAsString(), root) || ! root.isObject())
            return {};

        // A missing "Version" gives a void var whose text is empty; a non-string value is turned
        // into its text form.
        return root.getProperty ("Version", {}).toString();
    }

    juce::Array<CatalogueEntry> getCatalogue()
    {
        // The catalogue is compiled in and holds a single product.
        return { CatalogueEntry { "glintscope", "Glintscope", "Glintscope", { "AU", "VST3" } } };
    }
}
