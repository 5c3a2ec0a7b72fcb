#include "updates/Manifest.h"
#include "settings/UntrustedNumber.h"
#include "updates/UntrustedText.h"
#include "updates/VersionOrder.h"

#include <cmath>
#include <limits>

namespace
{
    // A JSON object; the framework's isObject() is also true for arrays.
    bool isJsonObject (const juce::var& v)
    {
        return v.getDynamicObject() != nullptr;
    }

    // The member of an object named exactly as given, or nullptr. Platform names come from the
    // caller and may be anything, including empty, so they are matched as text.
    const juce::var* member (const juce::var& object, const juce::String& name)
    {
        if (auto* o = object.getDynamicObject())
            for (auto& nv : o->getProperties())
                if (nv.name.toString() == name)
                    return &nv.value;

        return nullptr;
    }

    juce::String text (const juce::var& object, const juce::String& name)
    {
        auto* v = member (object, name);
        return v != nullptr ? v->toString() : juce::String();
    }

    // "size" converted to 64 bits without the undefined conversion of a double (or text) that
    // lies outside the range: such values saturate, and a value that is not a number is 0.
    juce::int64 sizeOf (const juce::var* v)
    {
        if (v == nullptr)
            return 0;

        if (v->isInt() || v->isInt64() || v->isBool())
            return (juce::int64) *v;

        const double d = v->isString() ? UntrustedNumber::read (v->toString()) : (double) *v;

        if (! std::isfinite (d))
            return 0;

        constexpr double limit = 9.2e18; // just inside the range of int64
        return (juce::int64) juce::jlimit (-limit, limit, d);
    }
}

namespace cvn
{
    UpdateInfo parseManifest (const juce::String& manifestText,
                              const juce::String& platform,
                              const juce::String& currentVersion)
    {
        UpdateInfo info;
        info.platform = platform;
        info.currentVersion = currentVersion;

        juce::var root;
        if (! parseUntrustedJson (manifestText, root) || ! isJsonObject (root))
        {
            info.error = "Could not parse the update manifest";
            return info;
        }

        info.product = text (root, "product");
        info.kind = text (root, "kind");
        info.name = text (root, "name");
        info.notesUrl = text (root, "notes_url");

        auto* platforms = member (root, "platforms");
        if (platforms == nullptr || ! isJsonObject (*platforms))
        {
            info.error = "Update manifest has no platforms block";
            return info;
        }

        auto* block = member (*platforms, platform);
        if (block == nullptr || ! isJsonObject (*block))
        {
            info.error = "No release published for platform: " + platform;
            return info;
        }

        info.latestVersion = text (*block, "version");
        info.url = text (*block, "url");
        info.sha256 = text (*block, "sha256");

        if (member (*block, "notes_url") != nullptr)
            info.notesUrl = text (*block, "notes_url");

        info.notesMarkdownUrl = text (*block, "notes_markdown_url");
        info.size = sizeOf (member (*block, "size"));

        if (auto* formats = member (*block, "formats"); formats != nullptr && formats->isArray())
            for (auto& f : *formats->getArray())
                info.formats.add (f.toString());

        if (auto* installer = member (root, "installer"); installer != nullptr && isJsonObject (*installer))
            info.installer = text (*installer, platform);

        info.updateAvailable = isNewer (info.latestVersion, info.currentVersion);
        return info;
    }
}
