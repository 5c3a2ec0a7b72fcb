#include <gtest/gtest.h>
#include "settings/SettingsStore.h"
#include "support/IsolatedEnvironment.h"

using rackhold::test::IsolatedEnvironment;

TEST (SettingsStore, LivesInTheIsolatedConfigFolder)
{
    IsolatedEnvironment env;
    EXPECT_EQ (SettingsStore::file(), env.home().getChildFile (".config/Corvane/Corvane.settings"));
}

TEST (SettingsStore, InterleavedWritersKeepEachOthersKeys)
{
    IsolatedEnvironment env;

    // A writer that opened its object early and saves it whole later would erase the keys written
    // in between; writes through the store must not.
    auto early = SettingsStore::open();
    EXPECT_TRUE (SettingsStore::write ("manager.windows.lastManifest", "{}"));
    EXPECT_TRUE (SettingsStore::write ("manager.themeMode", "dark"));
    EXPECT_TRUE (SettingsStore::write ("glintscope.windows.lastCheckTimeMs", "42"));
    early.reset();

    EXPECT_EQ (SettingsStore::read ("manager.windows.lastManifest"), "{}");
    EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "dark");
    EXPECT_EQ (SettingsStore::read ("glintscope.windows.lastCheckTimeMs"), "42");
    EXPECT_EQ (SettingsStore::read ("missing"), "");
}

TEST (SettingsStore, UnreadableFileIsKeptAsideNotOverwritten)
{
    IsolatedEnvironment env;
    const auto f = SettingsStore::file();
    ASSERT_TRUE (f.getParentDirectory().createDirectory());
    ASSERT_TRUE (f.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/>  truncated"));

    EXPECT_TRUE (SettingsStore::write ("manager.themeMode", "light"));

    const auto aside = SettingsStore::lastKeptAside();
    ASSERT_TRUE (aside.existsAsFile());
    EXPECT_EQ (aside.getParentDirectory(), f.getParentDirectory());
    EXPECT_EQ (aside.loadFileAsString(), "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>  truncated");
    EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "light");
}

// Whatever text a writer stores (a feed's answer can hold any character) must come back, and
// must leave a file that the next writer can still read.
TEST (SettingsStore, AnyTextRoundTripsAndKeepsTheFileReadable)
{
    IsolatedEnvironment env;
    const juce::String awkward = juce::String::fromUTF8 ("<a b=\"c\">&amp;\x01\x02\x1f\t\r\n\xc3\xa9 ]]> \xf0\x9f\x8e\x9b");

    EXPECT_TRUE (SettingsStore::write ("glintscope.windows.lastManifest", awkward));
    EXPECT_TRUE (SettingsStore::write ("manager.themeMode", "dark"));

    EXPECT_EQ (SettingsStore::read ("glintscope.windows.lastManifest"), awkward);
    EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "dark");
    EXPECT_FALSE (SettingsStore::lastKeptAside().exists());
}

// The framework's binary format loads, but this program never writes it: such a file is foreign
// and goes aside like any other, while an empty file is simply written over.
TEST (SettingsStore, BinaryFileIsKeptAsideAndEmptyFileIsReused)
{
    IsolatedEnvironment env;
    const auto f = SettingsStore::file();
    ASSERT_TRUE (f.getParentDirectory().createDirectory());

    {
        juce::PropertiesFile::Options binary = SettingsStore::options();
        binary.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile props (f, binary);
        props.setValue ("manager.themeMode", "dark");
        ASSERT_TRUE (props.save());
    }

    EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "");
    ASSERT_TRUE (SettingsStore::lastKeptAside().existsAsFile());
    EXPECT_FALSE (f.exists());

    const auto firstAside = SettingsStore::lastKeptAside();
    ASSERT_TRUE (f.create());
    EXPECT_TRUE (SettingsStore::write ("manager.themeMode", "light"));
    EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "light");
    EXPECT_EQ (SettingsStore::lastKeptAside(), firstAside);
}
