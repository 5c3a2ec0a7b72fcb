#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The one per-user settings file that the theme and every update-feed client share.

    Several independent writers keep keys in this file. So that none of them can erase what
    another stored meanwhile, every write goes through here: it re-reads the file, changes only
    its own keys and saves at once. A file that exists but cannot be read as settings is never
    silently replaced: it is moved aside first, next to the new file, so the user can recover it.

    Any program can write this file, so it is read as outside input: read once into memory for
    each use and checked before the framework's XML reader sees it (UntrustedXml).
*/
class SettingsStore
{
public:
    /** The options every settings object of this program is opened with. */
    static juce::PropertiesFile::Options options();

    /** Where the settings file lives. */
    static juce::File file();

    /** A fresh object holding the settings as the file holds them now (keeping an unreadable
        file aside first). It is tied to no file: it never reads or saves the file itself. */
    static std::unique_ptr<juce::PropertiesFile> open();

    /** Adds the values of a settings file's text to values; false, adding nothing, when the text
        is not a settings document this program reads safely. */
    static bool readValues (const juce::String& fileText, juce::StringPairArray& values);

    /** Reads one key from the file as it is now; empty when it is missing. */
    static juce::String read (const juce::String& key);

    /** Re-reads the file, sets these keys and saves at once; true when the save succeeded. */
    static bool write (const juce::StringPairArray& values);

    /** The same for a single key. */
    static bool write (const juce::String& key, const juce::String& value);

    /** Where an unreadable file was put aside, the last time that happened (empty if never). */
    static juce::File lastKeptAside();
};
