#include <sys/stat.h>
#include <gtest/gtest.h>
#include "settings/SettingsStore.h"
#include "support/FileSizeCap.h"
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

// A save that runs out of disk space part-way must neither report success nor put a truncated
// document in place of the good one: the next start would find it unreadable and set it aside,
// losing every key.
TEST (SettingsStore, AFullDiskFailsTheWriteAndKeepsTheFileAsItWas)
{
    IsolatedEnvironment env;
    const juce::String manifest = juce::String::repeatedString ("{\"latest\":\"1.4.0\"} ", 400);
    ASSERT_TRUE (SettingsStore::write ("glintscope.windows.lastManifest", manifest));
    ASSERT_TRUE (SettingsStore::write ("manager.themeMode", "dark"));
    const auto before = SettingsStore::file().loadFileAsString();

    for (const rlim_t cap : { (rlim_t) 0, (rlim_t) 1000, (rlim_t) SettingsStore::file().getSize() - 1 })
    {
        bool capped = false;
        const bool wrote = rackhold::test::whileFileSizesAreCapped (cap, capped, []
        {
            return SettingsStore::write ("manager.themeMode", "light");
        });

        ASSERT_TRUE (capped);
        EXPECT_FALSE (wrote) << cap;

        EXPECT_TRUE (SettingsStore::file().loadFileAsString() == before) << cap;
        EXPECT_FALSE (SettingsStore::lastKeptAside().exists()) << cap;
        EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "dark") << cap;
        EXPECT_TRUE (SettingsStore::read ("glintscope.windows.lastManifest") == manifest) << cap;
        // Nothing half-written is left beside it either.
        EXPECT_EQ (SettingsStore::file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << cap;
    }

    EXPECT_TRUE (SettingsStore::write ("manager.themeMode", "light"));
    EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "light");
}

// Files written by the store are the framework's properties files: its reader takes them, and
// every value comes back as it was written, also one that looks like XML, however deep.
TEST (SettingsStore, EveryValueReadsBackThroughTheFrameworksReader)
{
    IsolatedEnvironment env;
    juce::StringPairArray values;
    values.set ("manager.themeMode", "dark");
    values.set ("glintscope.windows.lastManifest", "{\"latest\":\"1.4.0\",\"notes\":\"<b>&</b>\"}");
    values.set ("odd.xml", "<Versions>  <Version id='1'/></Versions>");
    values.set ("deep.xml", juce::String::repeatedString ("<a>", 50000));
    values.set ("entities.xml", "<!DOCTYPE a [<!ENTITY x \"&xx;\">]><a>&x;</a>");
    ASSERT_TRUE (SettingsStore::write (values));

    juce::PropertiesFile framework (SettingsStore::file(), SettingsStore::options());
    ASSERT_TRUE (framework.isValidFile());

    for (const auto& key : values.getAllKeys())
    {
        EXPECT_TRUE (framework.getValue (key) == values[key]) << key;
        EXPECT_TRUE (SettingsStore::read (key) == values[key]) << key;
    }

    // Written as the framework writes values that are not XML.
    const auto plain = env.temp().getChildFile ("plain.settings");
    {
        juce::PropertiesFile props (plain, SettingsStore::options());
        props.setValue ("manager.themeMode", "dark");
        ASSERT_TRUE (props.save());
    }
    ASSERT_TRUE (SettingsStore::file().deleteFile());
    ASSERT_TRUE (SettingsStore::write ("manager.themeMode", "dark"));
    EXPECT_EQ (SettingsStore::file().loadFileAsString(), plain.loadFileAsString());
}

// A settings file is read as it is found, whatever wrote it: the framework's reader must never
// see one that makes it recurse without end or read another file.
TEST (SettingsStore, FilesTheReaderCannotTakeSafelyAreKeptAsideUnread)
{
    IsolatedEnvironment env;
    const auto f = SettingsStore::file();
    ASSERT_TRUE (f.getParentDirectory().createDirectory());
    const auto elsewhere = env.temp().getChildFile ("elsewhere.dtd");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory());
    ASSERT_TRUE (elsewhere.replaceWithText ("<!ENTITY v \"dark\">"));

    const juce::String entry = "<VALUE name=\"manager.themeMode\" val=\"&v;\"/>";
    const juce::String plainEntry = "<VALUE name=\"manager.themeMode\" val=\"dark\"/>";
    const juce::String cases[] = {
        "<!DOCTYPE PROPERTIES [<!ENTITY v \"&xv;\">]><PROPERTIES>" + entry + "</PROPERTIES>",
        "<!DOCTYPE PROPERTIES SYSTEM \"" + elsewhere.getFullPathName() + "\"><PROPERTIES>" + entry + "</PROPERTIES>",
        "<PROPERTIES>" + entry + "<VALUE name=\"x\">" + juce::String::repeatedString ("<a>", 200000) + "</VALUE></PROPERTIES>",
        // A '<' in the document type hid what followed it from an earlier check.
        "<!DOCTYPE PROPERTIES <x> SYSTEM \"" + elsewhere.getFullPathName() + "\"><PROPERTIES>" + entry + "</PROPERTIES>",
        "<PROPERTIES>" + plainEntry + juce::String::repeatedString ("<a>&z</a>;", 200000) + "</PROPERTIES>",
        "<PROPERTIES>" + plainEntry + juce::String::repeatedString ("<a <!--/>-->>", 200000) + "</PROPERTIES>",
        "<PROPERTIES>" + plainEntry + "<a>&#x",
    };

    for (const auto& text : cases)
    {
        ASSERT_TRUE (f.replaceWithText (text));

        EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "");
        ASSERT_TRUE (SettingsStore::lastKeptAside().existsAsFile());
        EXPECT_TRUE (SettingsStore::lastKeptAside().loadFileAsString() == text);
        EXPECT_FALSE (f.exists());
        ASSERT_TRUE (SettingsStore::lastKeptAside().deleteFile());
    }
}

// A document type that names a file is harmless once the text is read from memory: the settings
// it holds read as they are, and the file it names is never opened (a pipe would block the start).
TEST (SettingsStore, ReadsFilesOfEveryKindItsWritersMade)
{
    IsolatedEnvironment env;
    const auto f = SettingsStore::file();
    ASSERT_TRUE (f.getParentDirectory().createDirectory());
    const auto pipe = env.temp().getChildFile ("pipe");
    ASSERT_TRUE (pipe.getParentDirectory().createDirectory());
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // What the framework's own properties file wrote, also for a value that reads as XML.
    juce::String frameworkWritten;
    {
        const auto elsewhere = env.temp().getChildFile ("framework.settings");
        juce::PropertiesFile props (elsewhere, SettingsStore::options());
        props.setValue ("manager.themeMode", "dark");
        props.setValue ("odd.xml", "<Versions><Version id=\"1\"/></Versions>");
        ASSERT_TRUE (props.save());
        frameworkWritten = elsewhere.loadFileAsString();
    }

    const juce::String entry = "<VALUE name=\"manager.themeMode\" val=\"dark\"/>";
    const juce::String cases[] = {
        frameworkWritten,
        "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES SYSTEM \"" + pipe.getFullPathName() + "\"><PROPERTIES>" + entry + "</PROPERTIES>",
        "<!-- kept by hand > --><PROPERTIES><?note <x>?>" + entry + "<![CDATA[ <y> ]]></PROPERTIES>",
    };

    for (const auto& text : cases)
    {
        ASSERT_TRUE (f.replaceWithText (text));
        EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "dark") << text;
        EXPECT_TRUE (SettingsStore::write ("glintscope.windows.lastCheckTimeMs", "42")) << text;
        EXPECT_EQ (SettingsStore::read ("manager.themeMode"), "dark") << text;
        EXPECT_FALSE (SettingsStore::lastKeptAside().exists()) << text;
    }

    ASSERT_TRUE (f.replaceWithText (frameworkWritten));
    EXPECT_EQ (SettingsStore::read ("odd.xml"), "<Versions><Version id=\"1\"/></Versions>");
}
