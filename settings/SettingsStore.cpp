#include "settings/SettingsStore.h"
#include "settings/UntrustedXml.h"

namespace
{
    juce::File keptAside;

    // The framework also reads its binary format, which this program never writes; such a file
    // is foreign here and is set aside like any other.
    bool isBinarySettings (const juce::String& fileText)
    {
        return fileText.startsWith ("PROP") || fileText.startsWith ("CPRP");
    }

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

    // The properties file reads a file it cannot parse as empty and would then overwrite it with
    // only the keys written next. Anything that is not a well-formed settings document is moved
    // out of the way, and the object opened again on the now missing file. The object's own
    // load tells whether the document was well-formed, so the file is parsed once.
    std::unique_ptr<juce::PropertiesFile> keepUnreadableFileAside (std::unique_ptr<juce::PropertiesFile> props,
                                                                  bool binary)
    {
        const auto f = props->getFile();

        if (! f.existsAsFile() || f.getSize() == 0)
            return props;

        if (props->isValidFile() && ! binary)
            return props;

        if (! setAside (f))
            return props;

        return std::make_unique<juce::PropertiesFile> (f, SettingsStore::options());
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
    const auto f = file();
    const auto text = f.existsAsFile() ? f.loadFileAsString() : juce::String();

    // The object reads the file as it is made, so a document its reader cannot take safely goes
    // aside first; one that cannot be moved is not read at all.
    if (! UntrustedXml::isSafeForReader (text) && ! setAside (f))
        return std::make_unique<juce::PropertiesFile> (juce::File(), options());

    return keepUnreadableFileAside (std::make_unique<juce::PropertiesFile> (f, options()), isBinarySettings (text));
}

juce::String SettingsStore::read (const juce::String& key)
{
    return open()->getValue (key);
}

bool SettingsStore::write (const juce::StringPairArray& values)
{
    auto props = open();

    for (int i = 0; i < values.size(); ++i)
        props->setValue (values.getAllKeys()[i], values.getAllValues()[i]);

    // The object's own save checks the write status, but a short write on a full disk sets none,
    // and it would put the truncated document in place of the good one. The document is written
    // here instead, and the object must not save it again unchecked when it goes.
    props->setNeedsToBeSaved (false);
    return props->getFile() != juce::File() && replaceWithCheckedText (props->getFile(), documentOf (*props));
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
