#pragma once

#include <functional>
#include <memory>
#include <juce_data_structures/juce_data_structures.h>
#include "updates/UpdateConstants.h"
#include "updates/UpdateInfo.h"

namespace cvn
{
    /** Answers, for one product on one platform, which release is the latest and whether it is
        newer than the version the user has.

        Fetches the product's manifest from the update feed on a background thread, caches the
        last manifest and the time of that fetch in the shared settings file, and answers unforced
        checks from that cache while the last successful fetch is younger than the interval.
        Every answer reaches its callback later, on the message thread.

        Writes go through SettingsStore, which re-reads the file and saves at once, so this
        client never erases keys that the theme or another client stored in the meantime.
    */
    class UpdaterClient
    {
    public:
        struct Config
        {
            juce::String productId;      ///< the product's feed id: URL segment and key prefix
            juce::String platform;       ///< selects the manifest's platform block
            juce::String currentVersion; ///< the version releases are compared with
            juce::String feedBaseUrl;    ///< base URL of the update feed
            juce::int64 minCheckIntervalMs = UpdateConstants::defaultMinCheckIntervalMs;
        };

        /** Optional veto on offered updates, implemented by the owner. */
        class UpdateFilter
        {
        public:
            virtual ~UpdateFilter() = default;
            /** Returns false to withhold an update that the feed offers. */
            virtual bool accept (const UpdateInfo& info) = 0;
        };

        using Callback = std::function<void (const UpdateInfo&)>;

        explicit UpdaterClient (Config config, UpdateFilter* filter = nullptr);
        /** A fetch still running when the client goes is dropped; its callback is not called. */
        ~UpdaterClient();

        /** Answers from the cache (unforced, within the interval, cache not stale) or starts a
            fetch. The callback always runs later on the message thread; an empty one does nothing. */
        void checkForUpdateAsync (Callback callback, bool force);

        /** True when the interval is positive and the last successful fetch is younger than it. */
        bool checkedRecently();
        /** Stores the current time as the last check; returns whether the save succeeded. */
        bool markChecked();

        /** False only for the version the user chose to skip. */
        bool shouldOffer (const juce::String& version);
        bool skipVersion (const juce::String& version);
        bool clearSkippedVersion();

        /** Parses a manifest for this client's product, platform and current version, and lets
            the filter veto an offered update. */
        UpdateInfo parseForClient (const juce::String& manifestText) const;

        /** True when a cached manifest cannot answer for the known current version (it names no
            release for the platform, or one older than the current version). */
        bool isCacheStale (const juce::String& cachedManifest) const;

        /** feedBaseUrl without trailing "/", then "/<product id>/update.json". */
        juce::String getFeedUrl() const;
        /** "<product id>.<platform>." */
        juce::String getKeyPrefix() const;

        /** This client's view of the settings file, read again from the file on every call (a
            reference is good until the next call). Read-only: writes go through SettingsStore. */
        juce::PropertiesFile& getSettings();

        juce::String productId;
        juce::String platform;
        juce::String currentVersion;
        juce::String feedBaseUrl;
        juce::int64 minCheckIntervalMs;
        UpdateFilter* filter = nullptr;
        std::unique_ptr<juce::PropertiesFile> settings;

    private:
        juce::String readValue (const juce::String& name);
        static bool writeValues (const juce::StringPairArray& keysAndValues);
        UpdateInfo blankAnswer() const;
        void fetchInBackground (Callback callback);

        JUCE_DECLARE_WEAK_REFERENCEABLE (UpdaterClient)
        JUCE_DECLARE_NON_COPYABLE (UpdaterClient)
    };
}
