#pragma once

#include <juce_events/juce_events.h>
#include "updates/InstallResult.h"
#include "updates/UpdateInfo.h"
#include "updates/UpdaterClient.h"

namespace manager
{
    /** The feed client configuration for one product: platform "windows", a 24-hour cache, and
        the feed base from CVN_FEED_URL (trimmed of blanks and trailing "/") or, when that leaves
        nothing, the built-in default. */
    cvn::UpdaterClient::Config makeUpdaterConfig (const juce::String& productId,
                                                  const juce::String& currentVersion);

    /** One installable product as the user interface sees it: its feed client and latest
        release, whether a check or an install is running, and its release notes.

        Every state change notifies the change listeners synchronously, before the changing call
        returns. Lives on the message thread; results of background work that arrive after the
        model is gone are dropped.
    */
    class ProductModel : public juce::ChangeBroadcaster
    {
    public:
        enum class NotesState : int
        {
            none = 0,        ///< not fetched for the current release
            loading = 1,     ///< a fetch is running
            loaded = 2,      ///< notesText holds the markdown of notesVersion
            unavailable = 3  ///< no notes URL, no valid release, or the fetch failed
        };

        /** An empty bundle name marks the program itself, whose running version is compared
            with the feed; plug-ins pass an empty running version. */
        ProductModel (juce::String id, juce::String name, juce::String bundleName,
                      juce::String runningVersion);
        ~ProductModel() override;

        /** Reads the installed (or running) version and asks the feed client; the answer arrives
            later through setLatest. */
        void checkForUpdate (bool force);

        /** The one-line status every view shows. */
        juce::String getStatusText() const;
        /** The label of the product's action button. */
        juce::String getActionText() const;

        /** The program itself always; a plug-in while its bundle is on disk (looked up anew). */
        bool isInstalled() const;

        /** An install is under way: the text replaces the status. */
        void setProgress (const juce::String& text);
        /** The install has ended: the status comes from the latest release again. */
        void clearProgress();

        /** An install or update of this product is about to start: the model turns busy at once,
            so a second press cannot start a second job. False, changing nothing, when a job
            already runs. */
        bool beginInstall();
        /** The job has ended. A success checks the product anew; a failure's message stays the
            status until the next check or install starts, so the user learns why. */
        void finishInstall (const InstallResult& result);

        /** Fetches the latest release's notes markdown in the background, once per version. */
        void fetchNotesAsync();
        /** The release's markdown URL, else "release-notes.md" beside its download, else empty. */
        juce::String getNotesMarkdownUrl() const;

        /** Applies a feed answer. */
        void setLatest (const cvn::UpdateInfo& info);
        /** Applies the outcome of a notes fetch for the current latest version. */
        void setNotesResult (const juce::String& text, bool ok);

        const juce::String id;
        const juce::String name;
        const juce::String bundleName;
        const juce::String runningVersion;
        cvn::UpdaterClient updater;
        cvn::UpdateInfo latest;
        bool checking = false;
        bool busy = false;
        juce::String progressText;
        juce::String installFailure;   ///< message of the last failed install, until the next check or install
        NotesState notesState = NotesState::none;
        juce::String notesText;
        juce::String notesVersion;

    private:
        void notify();
        void applyNotesOutcome (const juce::String& version, const juce::String& text, bool ok);

        JUCE_DECLARE_WEAK_REFERENCEABLE (ProductModel)
        JUCE_DECLARE_NON_COPYABLE (ProductModel)
    };
}
