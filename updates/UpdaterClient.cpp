#include "updates/UpdaterClient.h"
#include "updates/FeedFetch.h"
#include "updates/Manifest.h"
#include "updates/VersionOrder.h"
#include "settings/SettingsStore.h"

#include <juce_events/juce_events.h>

namespace
{
    const juce::String lastCheckTimeKey ("lastCheckTimeMs");
    const juce::String lastManifestKey ("lastManifest");
    const juce::String lastSkippedVersionKey ("lastSkippedVersion");

    // A stored time is our own decimal text; anything else, or a number too long for 64 bits,
    // is unreadable and reads as 0 (never checked).
    juce::int64 readMillis (const juce::String& stored)
    {
        const auto t = stored.trim();
        const auto digits = t.substring (t.startsWithChar ('-') ? 1 : 0).initialSectionContainingOnly ("0123456789");
        return digits.length() > 18 ? 0 : t.getLargeIntValue();
    }
}

namespace cvn
{
    UpdaterClient::UpdaterClient (Config config, UpdateFilter* f)
        : productId (std::move (config.productId)),
          platform (std::move (config.platform)),
          currentVersion (std::move (config.currentVersion)),
          feedBaseUrl (std::move (config.feedBaseUrl)),
          minCheckIntervalMs (config.minCheckIntervalMs),
          filter (f)
    {
    }

    UpdaterClient::~UpdaterClient()
    {
        masterReference.clear();
    }

    void UpdaterClient::checkForUpdateAsync (Callback callback, bool force)
    {
        if (! callback)
            return;

        if (! force && checkedRecently())
        {
            // checkedRecently() has just brought the settings up to date: no second read.
            const auto cached = settings->getValue (getKeyPrefix() + lastManifestKey);

            if (! isCacheStale (cached))
            {
                auto answer = cached.isEmpty() ? blankAnswer() : parseForClient (cached);
                juce::MessageManager::callAsync ([callback = std::move (callback), answer]
                                                 { callback (answer); });
                return;
            }
        }

        fetchInBackground (std::move (callback));
    }

    void UpdaterClient::fetchInBackground (Callback callback)
    {
        juce::WeakReference<UpdaterClient> weakThis (this);

        // The job owns copies only; the client may be gone by the time the result arrives.
        juce::Thread::launch ([weakThis, url = getFeedUrl(), callback = std::move (callback)]
        {
            auto result = fetchUrl (url);

            juce::MessageManager::callAsync ([weakThis, result = std::move (result), callback]
            {
                auto* client = weakThis.get();
                if (client == nullptr)
                    return;

                if (! result.ok)
                {
                    auto answer = client->blankAnswer();
                    answer.error = result.error;
                    callback (answer);
                    return;
                }

                // Even a body that is not a manifest is kept: the answer then carries the
                // parser's error, exactly as a later cached answer would.
                juce::StringPairArray values;
                values.set (client->getKeyPrefix() + lastManifestKey, result.body);
                values.set (client->getKeyPrefix() + lastCheckTimeKey, juce::String (juce::Time::currentTimeMillis()));
                client->writeValues (values);

                // The callback may delete the client, so nothing touches it afterwards.
                callback (client->parseForClient (result.body));
            });
        });
    }

    bool UpdaterClient::checkedRecently()
    {
        if (minCheckIntervalMs <= 0)
            return false;

        const auto last = readMillis (readValue (lastCheckTimeKey));
        return last > 0 && juce::Time::currentTimeMillis() - last < minCheckIntervalMs;
    }

    bool UpdaterClient::markChecked()
    {
        juce::StringPairArray values;
        values.set (getKeyPrefix() + lastCheckTimeKey, juce::String (juce::Time::currentTimeMillis()));
        return writeValues (values);
    }

    bool UpdaterClient::shouldOffer (const juce::String& version)
    {
        const auto skipped = readValue (lastSkippedVersionKey);
        return skipped.isEmpty() || skipped != version;
    }

    bool UpdaterClient::skipVersion (const juce::String& version)
    {
        juce::StringPairArray values;
        values.set (getKeyPrefix() + lastSkippedVersionKey, version);
        return writeValues (values);
    }

    bool UpdaterClient::clearSkippedVersion()
    {
        return skipVersion ({});
    }

    UpdateInfo UpdaterClient::parseForClient (const juce::String& manifestText) const
    {
        auto info = parseManifest (manifestText, platform, currentVersion);
        info.product = productId;

        if (info.updateAvailable && filter != nullptr && ! filter->accept (info))
            info.updateAvailable = false;

        return info;
    }

    bool UpdaterClient::isCacheStale (const juce::String& cachedManifest) const
    {
        if (cachedManifest.isEmpty() || currentVersion.trim().isEmpty())
            return false;

        const auto latest = parseManifest (cachedManifest, platform, currentVersion).latestVersion;
        return latest.trim().isEmpty() || compareVersions (currentVersion, latest) > 0;
    }

    juce::String UpdaterClient::getFeedUrl() const
    {
        auto base = feedBaseUrl.trim();
        while (base.endsWithChar ('/'))
            base = base.dropLastCharacters (1);

        return base + "/" + productId + "/update.json";
    }

    juce::String UpdaterClient::getKeyPrefix() const
    {
        return productId + "." + platform + ".";
    }

    juce::PropertiesFile& UpdaterClient::getSettings()
    {
        // Read again on every use, so that reads see what other writers stored meanwhile, and
        // through the store every time: the file may have been replaced by anything since.
        settings = SettingsStore::open();
        return *settings;
    }

    juce::String UpdaterClient::readValue (const juce::String& name)
    {
        return getSettings().getValue (getKeyPrefix() + name);
    }

    bool UpdaterClient::writeValues (const juce::StringPairArray& keysAndValues)
    {
        return SettingsStore::write (keysAndValues);
    }

    UpdateInfo UpdaterClient::blankAnswer() const
    {
        UpdateInfo info;
        info.product = productId;
        info.platform = platform;
        info.currentVersion = currentVersion;
        return info;
    }
}
