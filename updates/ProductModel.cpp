#include "updates/ProductModel.h"
#include "updates/FeedFetch.h"
#include "updates/InstallLocations.h"
#include "updates/UpdateConstants.h"

namespace manager
{
    namespace
    {
        /** The feed base named by CVN_FEED_URL, without surrounding blanks or trailing slashes. */
        juce::String feedBaseFromEnvironment()
        {
            auto base = juce::SystemStats::getEnvironmentVariable ("CVN_FEED_URL", {}).trim();

            // Blanks between trailing slashes go too, so a value of only blanks and slashes
            // leaves nothing and the built-in base applies.
            while (base.endsWithChar ('/'))
                base = base.dropLastCharacters (1).trimEnd();

            return base;
        }

        struct NotesFetch
        {
            bool ok = false;
            juce::String text;
        };

        /** One blocking GET of the notes markdown, with the feed's connection rules and size
            limit. Only a 200 with some text counts; a text of blanks is still text. */
        NotesFetch fetchNotes (const juce::String& url)
        {
            auto response = cvn::getText (url);

            // Notes that large are not release notes and are not kept.
            if (response.status != 200 || response.tooLarge || response.malformed || response.text.isEmpty())
                return {};

            return { true, std::move (response.text) };
        }
    }

    cvn::UpdaterClient::Config makeUpdaterConfig (const juce::String& productId,
                                                  const juce::String& currentVersion)
    {
        cvn::UpdaterClient::Config config;
        config.productId = productId;
        config.platform = getPlatformName();
        config.currentVersion = currentVersion;
        config.minCheckIntervalMs = cvn::UpdateConstants::defaultMinCheckIntervalMs;

        const auto fromEnvironment = feedBaseFromEnvironment();
        config.feedBaseUrl = fromEnvironment.isNotEmpty() ? fromEnvironment
                                                          : juce::String (RACKHOLD_DEFAULT_FEED_BASE);
        return config;
    }

    ProductModel::ProductModel (juce::String idToUse, juce::String nameToUse,
                                juce::String bundleNameToUse, juce::String runningVersionToUse)
        : id (std::move (idToUse)),
          name (std::move (nameToUse)),
          bundleName (std::move (bundleNameToUse)),
          runningVersion (std::move (runningVersionToUse)),
          updater (makeUpdaterConfig (id, runningVersion))
    {
    }

    ProductModel::~ProductModel()
    {
        masterReference.clear();
    }

    void ProductModel::notify()
    {
        sendSynchronousChangeMessage();
    }

    void ProductModel::checkForUpdate (bool force)
    {
        updater.currentVersion = bundleName.isEmpty() ? runningVersion : getInstalledVersion (bundleName);

        checking = true;
        installFailure.clear();
        notify();

        // A cached answer is posted even if the client is gone by then, so the model guards
        // itself.
        updater.checkForUpdateAsync ([model = juce::WeakReference<ProductModel> (this)] (const cvn::UpdateInfo& info)
                                     {
                                         if (model != nullptr)
                                             model->setLatest (info);
                                     },
                                     force);
    }

    void ProductModel::setLatest (const cvn::UpdateInfo& info)
    {
        latest = info;
        checking = false;

        // Notes that were loaded, or found missing, for another version no longer describe this
        // release; going back to none lets the next request fetch the new release's notes. An
        // unchanged version keeps its state, so a notes URL that keeps failing is not retried
        // on every check.
        if ((notesState == NotesState::loaded || notesState == NotesState::unavailable)
            && notesVersion != latest.latestVersion)
            notesState = NotesState::none;

        notify();
    }

    juce::String ProductModel::getStatusText() const
    {
        if (busy)
            return progressText;

        if (checking)
            return "Checking...";

        if (installFailure.isNotEmpty())
            return installFailure;

        if (! latest.isValid())
            return latest.error.isNotEmpty() ? latest.error : juce::String ("Couldn't reach the feed");

        const auto installed = isInstalled();

        if (latest.updateAvailable)
            return (installed ? "Update available: " : "Not installed: ") + latest.latestVersion;

        if (installed)
            return "Up to date: " + (latest.currentVersion.isNotEmpty() ? latest.currentVersion : latest.latestVersion);

        return "Not installed, latest " + latest.latestVersion;
    }

    juce::String ProductModel::getActionText() const
    {
        if (busy)
            return "Working...";

        const auto installed = isInstalled();

        if (latest.isValid() && latest.updateAvailable)
            return installed ? "Update" : "Install";

        return installed ? "Reinstall" : "Install";
    }

    bool ProductModel::isInstalled() const
    {
        return bundleName.isEmpty() || isBundleInstalled (bundleName);
    }

    void ProductModel::setProgress (const juce::String& text)
    {
        busy = true;
        progressText = text;
        notify();
    }

    void ProductModel::clearProgress()
    {
        busy = false;
        progressText.clear();
        notify();
    }

    bool ProductModel::beginInstall()
    {
        if (busy)
            return false;

        installFailure.clear();
        setProgress ("Working...");
        return true;
    }

    void ProductModel::finishInstall (const InstallResult& result)
    {
        installFailure = result.success ? juce::String()
                                        : (result.message.isNotEmpty() ? result.message : juce::String ("The installation failed."));
        clearProgress();

        if (result.success)
            checkForUpdate (true);
    }

    juce::String ProductModel::getNotesMarkdownUrl() const
    {
        if (latest.notesMarkdownUrl.isNotEmpty())
            return latest.notesMarkdownUrl;

        if (latest.url.isNotEmpty())
            return latest.url.upToLastOccurrenceOf ("/", true, false) + "release-notes.md";

        return {};
    }

    void ProductModel::fetchNotesAsync()
    {
        if (notesState == NotesState::loading)
            return;

        const auto url = latest.isValid() ? getNotesMarkdownUrl() : juce::String();

        if (url.isEmpty())
        {
            // Remember which release has no notes, so that a new release gets asked again.
            notesVersion = latest.latestVersion;

            if (notesState != NotesState::unavailable)
            {
                notesState = NotesState::unavailable;
                notify();
            }

            return;
        }

        if (notesState == NotesState::loaded && notesVersion == latest.latestVersion)
            return;

        notesState = NotesState::loading;
        notify();

        juce::Thread::launch ([model = juce::WeakReference<ProductModel> (this), url, version = latest.latestVersion]
        {
            auto outcome = fetchNotes (url);

            juce::MessageManager::callAsync ([model, version, outcome = std::move (outcome)]
            {
                if (model != nullptr)
                    model->applyNotesOutcome (version, outcome.text, outcome.ok);
            });
        });
    }

    void ProductModel::applyNotesOutcome (const juce::String& version, const juce::String& text, bool ok)
    {
        if (latest.latestVersion == version)
        {
            setNotesResult (text, ok);
            return;
        }

        // The release moved on while the notes were loading: these notes are for the old one.
        // Leaving the state at loading would block every later request, so start over.
        if (notesState == NotesState::loading)
        {
            notesState = NotesState::none;
            notify();
        }
    }

    void ProductModel::setNotesResult (const juce::String& text, bool ok)
    {
        notesText = ok ? text : juce::String();
        notesVersion = latest.latestVersion;
        notesState = ok ? NotesState::loaded : NotesState::unavailable;
        notify();
    }
}
