#pragma once

#include <map>
#include <optional>
#include <string>
#include <juce_core/juce_core.h>

namespace rackhold::test
{
    /** Points HOME, LOCALAPPDATA, TMPDIR, XDG_CONFIG_HOME and CVN_FEED_URL at fresh temporary
        folders for the lifetime of the object, so no test touches the user's files or another
        test's, and restores the previous values afterwards. */
    class IsolatedEnvironment
    {
    public:
        IsolatedEnvironment();
        ~IsolatedEnvironment();

        juce::File root() const      { return rootFolder; }
        juce::File home() const      { return rootFolder.getChildFile ("home"); }
        juce::File localAppData() const { return rootFolder.getChildFile ("localappdata"); }
        juce::File temp() const      { return rootFolder.getChildFile ("tmp"); }

        /** Sets (or, with an empty optional, unsets) a variable; restored on destruction. */
        void set (const std::string& name, std::optional<std::string> value);

    private:
        juce::File rootFolder;
        std::map<std::string, std::optional<std::string>> saved;

        JUCE_DECLARE_NON_COPYABLE (IsolatedEnvironment)
    };
}
