#pragma once

#include <memory>
#include <string>
#include "../kit/ThemeFixture.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"
#include "updates/ProductModel.h"

namespace rackhold::test
{
    /** A page's share of the window beside the 232-pixel sidebar and the 36-pixel tool bar, at
        the window's start size and at its minimum size. */
    constexpr int defaultPageWidth = 940 - 232 - 36, defaultPageHeight = 640;
    constexpr int minimumPageWidth = 820 - 232 - 36, minimumPageHeight = 520;

    /** Clicks a button the way the framework does and lets the click arrive. */
    inline void clickAndWait (juce::Button& button)
    {
        bool delivered = false;
        button.triggerClick();
        juce::MessageManager::callAsync ([&] { delivered = true; });
        ASSERT_TRUE (runLoopUntil ([&] { return delivered; }));
    }

    /** A product model's observable state, applied in one go and announced like the model does. */
    struct ProductState
    {
        bool valid = true;
        bool update = false;
        bool checking = false;
        bool busy = false;
        juce::String error;

        static ProductState upToDate()   { return {}; }
        static ProductState withUpdate() { ProductState s; s.update = true; return s; }
        static ProductState checkingFirst() { ProductState s; s.valid = false; s.checking = true; return s; }
        static ProductState installing() { ProductState s; s.busy = true; return s; }
        static ProductState failed()     { ProductState s; s.valid = false; s.error = "Couldn't reach the feed"; return s; }
    };

    /** Reasons the installer gives when an install fails, as the user reads them; the last two
        name a plug-in's bundle and a user's VST3 folder. */
    namespace InstallFailure
    {
        inline const juce::String extract = "Couldn't extract the archive.";
        inline const juce::String httpError = "Download failed (HTTP 503).";
        inline const juce::String checksum = "Checksum mismatch - the download may be corrupt or tampered with.";
        inline const juce::String onlyAudioUnits = "This archive holds no plugin that can be installed on this platform (only Audio Unit bundles).";
        inline const juce::String inUse = "Couldn't replace the existing Glintscope.vst3 (it may be in use - close your DAW and retry)";
        inline const juce::String copy = "Couldn't copy Glintscope.vst3 into C:\\Users\\alexandra.konstantinopoulou\\AppData\\Local\\Programs\\Common\\VST3";
    }

    inline cvn::UpdateInfo releaseRecord (const juce::String& version, bool updateAvailable,
                                          const juce::String& notesUrl = {})
    {
        cvn::UpdateInfo info;
        info.latestVersion = version;
        info.updateAvailable = updateAvailable;
        info.notesUrl = notesUrl;
        return info;
    }

    inline cvn::UpdateInfo failedRecord (const juce::String& error)
    {
        cvn::UpdateInfo info;
        info.error = error;
        return info;
    }

    inline void applyState (manager::ProductModel& model, const ProductState& state)
    {
        model.latest = state.valid ? releaseRecord ("2.0.0", state.update) : failedRecord (state.error);
        model.checking = state.checking;
        model.busy = state.busy;
        model.progressText = state.busy ? "Downloading..." : "";
        model.sendSynchronousChangeMessage();
    }

    /** Theme reset, isolated files and environment, and a loopback feed the models point at. */
    class ProductViewFixture : public ThemeFixture
    {
    protected:
        ProductViewFixture() { env.set ("CVN_FEED_URL", server.url ("/feed")); }

        std::unique_ptr<manager::ProductModel> makeModel (const juce::String& id, const juce::String& name)
        {
            return std::make_unique<manager::ProductModel> (id, name, name, "");
        }

        /** Serves a manifest for the product with one windows release; extra JSON members go
            into the platform block. */
        void serveManifest (const juce::String& id, const std::string& version, const std::string& extraMembers = {})
        {
            server.serve ("/feed/" + id.toStdString() + "/update.json", 200,
                          R"({ "product": ")" + id.toStdString() + R"(", "platforms": { "windows": { "version": ")"
                              + version + "\"" + (extraMembers.empty() ? "" : ", " + extraMembers) + " } } }",
                          "application/json");
        }

        static void checkAndWait (manager::ProductModel& model)
        {
            model.checkForUpdate (true);
            ASSERT_TRUE (runLoopUntil ([&] { return ! model.checking; }));
        }

        IsolatedEnvironment env;
        LoopbackServer server;
    };
}
