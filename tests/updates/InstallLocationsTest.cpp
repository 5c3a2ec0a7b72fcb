/*
 * Tests the install-location functions: the platform name and catalogue, the VST3 folder chosen
 * from LOCALAPPDATA or the home folder, finding a named bundle in that folder, and reading its
 * version. Each test works in an IsolatedEnvironment, and makeBundle places a bundle with optional
 * property-list and module-info texts in the VST3 folder. getInstalledVersion is expected to take
 * the property-list version first and fall back to the module info. Many cases feed hostile
 * metadata, such as self-naming entities, external document types and very deep nesting, and
 * expect an empty version rather than a crash or a read of another file.
 */
#include <gtest/gtest.h>
#include "updates/InstallLocations.h"
#include "support/IsolatedEnvironment.h"
#include "TestBundles.h"

using rackhold::test::IsolatedEnvironment;
using rackhold::test::makeBundle;
using rackhold::test::plistWithDict;
using rackhold::test::plistWithVersion;

TEST (InstallLocations, PlatformAndCatalogue)
{
    // The catalogue lists AU among the formats even though getAuFolders is empty on this platform.
    EXPECT_EQ (manager::getPlatformName(), "windows");

    const auto catalogue = manager::getCatalogue();
    ASSERT_EQ (catalogue.size(), 1);
    EXPECT_EQ (catalogue[0].id, "glintscope");
    EXPECT_EQ (catalogue[0].name, "Glintscope");
    EXPECT_EQ (catalogue[0].bundleName, "Glintscope");
    EXPECT_EQ (catalogue[0].formats, juce::StringArray ({ "AU", "VST3" }));
}

TEST (InstallLocations, Vst3FolderFollowsLocalAppDataElseHome)
{
    IsolatedEnvironment env;
    // This is the fallback whenever LOCALAPPDATA is not an absolute path.
    const auto underHome = env.home().getChildFile ("AppData/Local/Programs/Common/VST3");

    // A nullopt entry is traced as <unset>.
    struct Case { std::optional<std::string> localAppData; juce::File expected; };
    // An absolute LOCALAPPDATA is used; an unset, empty or relative one falls back to
    // AppData/Local under home.
    const Case cases[] = {
        { env.localAppData().getFullPathName().toStdString(),
          env.localAppData().getChildFile ("Programs/Common/VST3") },
        { std::nullopt, underHome },
        { std::string(), underHome },
        { std::string ("relative/AppData"), underHome },
    };

    for (const auto& c : cases)
    {
        env.set ("LOCALAPPDATA", c.localAppData);
        SCOPED_TRACE (c.localAppData.value_or ("<unset>"));

        // The home folder does not depend on LOCALAPPDATA.
        EXPECT_EQ (manager::getHomeFolder(), env.home());
        EXPECT_EQ (manager::getVst3Folders(), juce::Array<juce::File> ({ c.expected }));
        EXPECT_TRUE (manager::getAuFolders().isEmpty());
        // With no AU folders, the plug-in folders are just the VST3 folders.
        EXPECT_EQ (manager::getPluginFolders(), manager::getVst3Folders());
    }
}

TEST (InstallLocations, FindsBundlesAsFoldersOrSingleFilesAndNoticesRemoval)
{
    IsolatedEnvironment env;
    // Asking for the folder does not create it.
    const auto folder = manager::getVst3Folders().getFirst();

    // Nothing installed, not even the VST3 folder.
    EXPECT_FALSE (folder.exists());
    // A missing folder yields no bundles rather than an error.
    EXPECT_TRUE (manager::findInstalledBundles ("Glintscope").isEmpty());
    EXPECT_FALSE (manager::isBundleInstalled ("Glintscope"));
    EXPECT_EQ (manager::getInstalledVersion ("Glintscope"), "");

    const auto bundle = makeBundle ("Glintscope", plistWithVersion ("1.4.0"));
    EXPECT_EQ (manager::findInstalledBundles ("Glintscope"), juce::Array<juce::File> ({ bundle }));
    EXPECT_TRUE (manager::isBundleInstalled ("Glintscope"));
    EXPECT_EQ (manager::getInstalledVersion ("Glintscope"), "1.4.0");

    // Other names are not confused with it, and an empty name finds nothing even when a bundle
    // called just ".vst3" lies there.
    EXPECT_FALSE (manager::isBundleInstalled ("Glint"));
    // A lookup that only appended ".vst3" to an empty name would match this folder.
    ASSERT_TRUE (folder.getChildFile (".vst3").createDirectory());
    EXPECT_TRUE (manager::findInstalledBundles ("").isEmpty());
    EXPECT_FALSE (manager::isBundleInstalled (""));

    // Removing the bundle is noticed at the next call.
    ASSERT_TRUE (bundle.deleteRecursively());
    // Nothing is cached between calls: the deletion is seen at once.
    EXPECT_FALSE (manager::isBundleInstalled ("Glintscope"));
    EXPECT_EQ (manager::getInstalledVersion ("Glintscope"), "");

    // A single file with the bundle's name counts as installed, without a version.
    const auto single = folder.getChildFile ("Glintscope.vst3");
    ASSERT_TRUE (single.replaceWithText ("not a bundle"));
    EXPECT_EQ (manager::findInstalledBundles ("Glintscope"), juce::Array<juce::File> ({ single }));
    EXPECT_TRUE (manager::isBundleInstalled ("Glintscope"));
    // Both readers give "" for a plain file instead of failing.
    EXPECT_EQ (manager::readPlistVersion (single), "");
    EXPECT_EQ (manager::readModuleInfoVersion (single), "");
    EXPECT_EQ (manager::getInstalledVersion ("Glintscope"), "");
}

TEST (InstallLocations, VersionComesFromPropertyListThenModuleInfo)
{
    IsolatedEnvironment env;

    const juce::String moduleInfo = R"({ "Name": "Glintscope", "Version": "1.3.2" })";
    const juce::String versionKey = "<key>CFBundleShortVersionString</key>";

    // A file elsewhere that a property list can name as its document type definition.
    const auto elsewhere = env.temp().getChildFile ("elsewhere.dtd");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory());
    // The entity v is defined only in this external file, so a reader that loaded it would turn
    // "&v;" into 9.9.9.
    ASSERT_TRUE (elsewhere.replaceWithText ("<!ENTITY v \"9.9.9\">"));
    // Builds a property list with the given DOCTYPE and the given raw text as the version string.
    const auto withDocumentType = [&] (const juce::String& doctype, const juce::String& version)
    {
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE plist " + doctype + ">\n<plist version=\"1.0\"><dict>"
               + versionKey + "<string>" + version + "</string></dict></plist>\n";
    };

    // fromPlist and fromModuleInfo are what each reader returns on its own; installed is what
    // getInstalledVersion returns.
    struct Case { const char* what; juce::String plist, moduleInfo, fromPlist, fromModuleInfo, installed; };
    // The property-list version must be a string element directly after the key, with key and
    // value trimmed. An integer, a trailing key or a key in between gives "", and values under
    // other keys are skipped. Each repeat count of 200000 would exhaust a reader that recursed per
    // level; the quoted "/>", unknown entities and comments hide that nesting from naive scanning.
    // Comments, CDATA, processing instructions and self-closed tags do not count as depth, so 1.5
    // is still found after 200 repeats of them. A system identifier alone does not reject the
    // document, as the older-type case parses to 2.1.
    const Case cases[] = {
        { "property list wins", plistWithVersion ("1.4.0"), moduleInfo, "1.4.0", "1.3.2", "1.4.0" },
        { "texts are trimmed",
          plistWithDict ("<key>  CFBundleShortVersionString\n</key>\n<string>  2.0.1 \n</string>"), {},
          "2.0.1", "", "2.0.1" },
        { "no property list", {}, moduleInfo, "", "1.3.2", "1.3.2" },
        { "value is an integer",
          plistWithDict (versionKey + "<integer>3</integer><key>Other</key><string>9.9</string>"),
          moduleInfo, "", "1.3.2", "1.3.2" },
        { "key is the last element", plistWithDict ("<key>A</key><string>x</string>" + versionKey),
          moduleInfo, "", "1.3.2", "1.3.2" },
        { "a key in between clears it",
          plistWithDict (versionKey + "<key>CFBundleVersion</key><string>5.5</string>"), moduleInfo,
          "", "1.3.2", "1.3.2" },
        { "values under other keys are passed over",
          plistWithDict ("<key>A</key><string>0.1</string><array><string>x</string></array>"
                         + versionKey + "<string>4.2</string>"), moduleInfo, "4.2", "1.3.2", "4.2" },
        { "binary property list", "bplist00\x01\x02\x03 not xml", moduleInfo, "", "1.3.2", "1.3.2" },
        { "malformed XML", "<plist><dict><key>CFBundleShortVersionString</key><string>1.0", moduleInfo,
          "", "1.3.2", "1.3.2" },
        { "no dict", "<plist><array><string>1.0</string></array></plist>", moduleInfo, "", "1.3.2", "1.3.2" },
        // A bundle's metadata can come from any archive: the reader must neither recurse without
        // end nor open files the document names.
        { "an entity that names itself", withDocumentType ("[<!ENTITY a \"&xa;\">]", "&a;"), moduleInfo,
          "", "1.3.2", "1.3.2" },
        { "a document type naming another file",
          withDocumentType ("SYSTEM \"" + elsewhere.getFullPathName() + "\"", "&v;"), moduleInfo, "", "1.3.2", "1.3.2" },
        { "property list nested too deeply", plistWithDict (juce::String::repeatedString ("<a>", 200000)),
          moduleInfo, "", "1.3.2", "1.3.2" },
        { "nesting behind quoted tag ends",
          plistWithDict (juce::String::repeatedString ("<a b=\"/>\">", 200000)), moduleInfo, "", "1.3.2", "1.3.2" },
        { "nesting behind unknown entities", plistWithDict (juce::String::repeatedString ("<a>&z</a>;", 200000)),
          moduleInfo, "", "1.3.2", "1.3.2" },
        { "nesting behind comments inside start tags",
          plistWithDict (juce::String::repeatedString ("<a <!--/>-->>", 200000)), moduleInfo, "", "1.3.2", "1.3.2" },
        { "an unfinished character reference at the end", "<plist><dict><key>&#x", moduleInfo, "", "1.3.2", "1.3.2" },
        { "the older document type", withDocumentType ("SYSTEM \"file://localhost/System/Library/DTDs/PropertyList.dtd\"", "2.1"),
          moduleInfo, "2.1", "1.3.2", "2.1" },
        { "comments, declarations and empty elements are no nesting",
          plistWithDict (juce::String::repeatedString ("<!-- <a> --><![CDATA[<a>]]><?pi <a>?><e/><f g='>'/>", 200)
                         + versionKey + "<string>1.5</string>"), moduleInfo, "1.5", "1.3.2", "1.5" },
        { "module info root is an array", {}, R"([ { "Version": "1.0" } ])", "", "", "" },
        { "module info without Version", {}, R"({ "Name": "Glintscope" })", "", "", "" },
        { "module info not JSON", {}, "Version = 1.0", "", "", "" },
        // Deep enough to overflow the stack of a reader that recursed into it.
        { "module info nested too deeply", {}, juce::String::repeatedString ("[", 200000), "", "", "" },
        { "no metadata at all", {}, {}, "", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets a freshly built bundle.
        const auto bundle = makeBundle ("Glintscope", c.plist, c.moduleInfo);

        EXPECT_EQ (manager::readPlistVersion (bundle), c.fromPlist);
        EXPECT_EQ (manager::readModuleInfoVersion (bundle), c.fromModuleInfo);
        EXPECT_EQ (manager::getInstalledVersion ("Glintscope"), c.installed);
        // A bundle counts as installed even when no version can be read.
        EXPECT_TRUE (manager::isBundleInstalled ("Glintscope"));

        // Removing the bundle keeps one case's metadata from leaking into the next.
        ASSERT_TRUE (bundle.deleteRecursively());
    }
}
