#pragma once

#include <juce_core/juce_core.h>

/*  What the program knows about the machine it runs on and the products it manages: where plug-in
    bundles are installed, which version an installed bundle carries, and the compiled-in catalogue.

    Nothing here keeps state: every call looks at the file system anew, so a bundle that the user
    removes or adds is noticed at the next call. Nothing fails loudly either: a missing folder or an
    unreadable metadata file just means "not installed" or "no version".
*/
namespace manager
{
    /** One plug-in product the program manages. */
    struct CatalogueEntry
    {
        juce::String id;            ///< feed path segment and settings key prefix
        juce::String name;          ///< display name
        juce::String bundleName;    ///< base name of the plug-in bundle, without ".vst3"
        juce::StringArray formats;  ///< plug-in formats the product ships in
    };

    /** The platform name used in manifests and settings keys: "windows". */
    juce::String getPlatformName();

    /** The user's home folder. */
    juce::File getHomeFolder();

    /** The folders plug-in bundles of the VST3 format are installed into: "Programs/Common/VST3"
        under LOCALAPPDATA, or under "AppData/Local" in the home folder when that is unset or empty. */
    juce::Array<juce::File> getVst3Folders();

    /** Audio Unit folders: none on this platform. */
    juce::Array<juce::File> getAuFolders();

    /** The VST3 folders followed by the Audio Unit folders. */
    juce::Array<juce::File> getPluginFolders();

    /** The installed bundles (directories or single files) named bundleName + ".vst3", in folder
        order; nothing for an empty name. */
    juce::Array<juce::File> findInstalledBundles (const juce::String& bundleName);

    /** True when at least one bundle of that name is installed. */
    bool isBundleInstalled (const juce::String& bundleName);

    /** The version of the first installed bundle that names one (its property list first, then its
        module information); empty when none is installed or none names a version. */
    juce::String getInstalledVersion (const juce::String& bundleName);

    /** CFBundleShortVersionString from the bundle's "Contents/Info.plist" (XML encoding), or empty. */
    juce::String readPlistVersion (const juce::File& bundle);

    /** The same from the text of a property list, as read from its file. */
    juce::String versionFromPlistText (const juce::String& plistText);

    /** "Version" from the bundle's "Contents/Resources/moduleinfo.json", or empty. */
    juce::String readModuleInfoVersion (const juce::File& bundle);

    /** The plug-in products the program manages (the program itself is not among them). */
    juce::Array<CatalogueEntry> getCatalogue();
}
