#include "settings/SettingsStore.h"
#include "settings/OutsideText.h"
#include "settings/UntrustedXml.h"

namespace
{
    juce::File keptAside;

    /** Moves the file out of the way under a dated name beside it; false when it could not. */
    bool setAside (const juce::File& f)
    {
        auto aside = f.getSiblingFile (f.getFileName() + ".unreadable-"
                                       + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S"));
        aside = aside.getNonexistentSibling (false);

        if (! f.moveFileTo (aside))
            return false;

        keptAside = aside;
        return true;
    }

    /** The settings as the file holds them now, and whether a write may replace the file. */
    struct Loaded
    {
        std::unique_ptr<juce::PropertiesFile> values;
        bool mayReplaceFile = true;
    };

    // The framework's properties file would read the file itself, with a reader that follows
    // what the document names, and would read one it cannot parse as empty, to overwrite it with
    // only the keys written next. So the object made here is tied to no file: the store reads the
    // text once, parses it from memory and fills the object. A file that cannot be read, or is
    // not a settings document this program can read, is moved out of the way first; one that
    // cannot be moved is never replaced.
    Loaded load()
    {
        Loaded loaded { std::make_unique<juce::PropertiesFile> (juce::File(), SettingsStore::options()) };
        const auto f = SettingsStore::file();

        if (! f.existsAsFile())
            return loaded;

        juce::MemoryBlock bytes;

        if (f.loadFileAsData (bytes)
             && (bytes.isEmpty()
                  || SettingsStore::readValues (OutsideText::decode (bytes.getData(), bytes.getSize()),
                                                loaded.values->getAllProperties())))
            return loaded;

        loaded.mayReplaceFile = setAside (f);
        return loaded;
    }

    /** The document of the framework's properties files for these values. Every value is kept as
        text, also one that reads as XML (which the framework's own save would nest as elements):
        a feed's answer is stored here as it came, and must come back unchanged and never make the
        file too deep for the reader. */
    juce::String documentOf (juce::PropertiesFile& props)
    {
        juce::XmlElement doc ("PROPERTIES");
        const auto& all = props.getAllProperties();

        for (int i = 0; i < all.size(); ++i)
        {
            auto* e = doc.createNewChildElement ("VALUE");
            e->setAttribute ("name", all.getAllKeys()[i]);
            e->setAttribute ("val", all.getAllValues()[i]);
        }

        return doc.toString();
    }

    /** Writes the text beside the file and moves it into place only once every byte is known to
        be on disk; false, with the file as it was, otherwise. */
    bool replaceWithCheckedText (const juce::File& f, const juce::String& text)
    {
        if (! f.getParentDirectory().createDirectory())
            return false;

        juce::TemporaryFile temp (f);
        const auto size = text.getNumBytesAsUTF8();

        {
            juce::FileOutputStream out (temp.getFile());

            if (! out.openedOk() || ! out.write (text.toRawUTF8(), size))
                return false;

            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        // Only the size tells a short write that set no error.
        return temp.getFile().getSize() == (juce::int64) size
            && temp.overwriteTargetFileWithTemporary();
    }
}

juce::PropertiesFile::Options SettingsStore::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Corvane";
    o.folderName = "Corvane";
    o.filenameSuffix = "settings";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = 3000;
    return o;
}

juce::File SettingsStore::file()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework would put the folder straight into the home folder here; the user's
    // application-data folder on this platform is the XDG configuration folder.
    const auto o = options();
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (o.folderName)
               .getChildFile (o.applicationName + "." + o.filenameSuffix);
   #else
    return options().getDefaultFile();
   #endif
}

std::unique_ptr<juce::PropertiesFile> SettingsStore::open()
{
    return load().values;
}

bool SettingsStore::readValues (const juce::String& fileText, juce::StringPairArray& values)
{
    const auto document = UntrustedXml::parse (fileText);

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return false;

    // As the framework's properties file reads its own documents: a value is its element's
    // first child as text when it has one (how the framework saves a value that reads as XML),
    // else its "val" attribute.
    for (auto* e : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = e->getStringAttribute ("name");

        if (name.isNotEmpty())
            values.set (name, e->getFirstChildElement() != nullptr
                                  ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                  : e->getStringAttribute ("val"));
    }

    return true;
}

juce::String SettingsStore::read (const juce::String& key)
{
    return open()->getValue (key);
}

bool SettingsStore::write (const juce::StringPairArray& values)
{
    auto loaded = load();

    if (! loaded.mayReplaceFile)
        return false;

    auto& props = *loaded.values;

    for (int i = 0; i < values.size(); ++i)
        props.getAllProperties().set (values.getAllKeys()[i], values.getAllValues()[i]);

    // The framework's own save checks the write status, but a short write on a full disk sets
    // none, and it would put the truncated document in place of the good one.
    return replaceWithCheckedText (file(), documentOf (props));
}

bool SettingsStore::write (const juce::String& key, const juce::String& value)
{
    juce::StringPairArray values;
    values.set (key, value);
    return write (values);
}

juce::File SettingsStore::lastKeptAside()
{
    return keptAside;
}
