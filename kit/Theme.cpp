/*
 * Keeps one process-wide theme record and tells listeners when the drawn appearance may have
 * changed. setMode and setVariant update the record and call notifyListeners. isDark resolves the
 * system mode from osDark, which a desktop dark-mode follower keeps current once a message manager
 * exists. ensureOsWatcher installs that follower lazily from isDark, setMode and addListener, so
 * calls made before a message manager is running leave osDark at its default. Mode names convert
 * to and from strings for the settings file, and the testing functions replace the OS read and
 * replay a change.
 */
#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include "settings/SettingsStore.h"

namespace Theme
{
namespace
{
    // Function-local static so tests can set the reader through testing::setOsDarkModeReader; it
    // stays empty until then.
    std::function<bool()>& osDarkModeReader()
    {
        static std::function<bool()> reader;
        return reader;
    }

    bool readOsDark()
    {
        // A reader set by a test wins; an empty function falls through to the desktop's own
        // dark-mode query.
        if (auto& reader = osDarkModeReader())
            return reader();

        return juce::Desktop::getInstance().isDarkModeActive();
    }

    /** Follows the operating system's dark-mode setting for the whole process. */
    class OsAppearanceWatcher final : public juce::DarkModeSettingListener
    {
    public:
        ~OsAppearanceWatcher() override = default;

        void darkModeSettingChanged() override
        {
            auto& state = getState();
            const auto wasDark = state.osDark;
            state.osDark = readOsDark();

            // Notifies only when the value flipped and the user chose system; in light or dark
            // mode osDark is still kept current, so a later switch to system draws correctly at
            // once.
            if (state.osDark != wasDark && state.mode == ThemeMode::system)
                notifyListeners();
        }
    };

    // Registered with the desktop once and kept for the life of the process.
    OsAppearanceWatcher* installedWatcher = nullptr;
}

State& getState()
{
    static State state;
    return state;
}

void setMode (ThemeMode mode)
{
    auto& state = getState();
    const auto oldMode = state.mode;
    // Taken before the mode changes so the effective appearance can be compared afterwards.
    const auto oldDark = isDark();

    state.mode = mode;

    if (hasMessageManager())
        state.osDark = readOsDark();

    ensureOsWatcher();

    // Either change notifies: going from system to dark while the OS is dark leaves isDark true,
    // but the mode change still reaches listeners such as a selector showing the mode.
    if (isDark() != oldDark || mode != oldMode)
        notifyListeners();
}

ThemeMode getMode()
{
    return getState().mode;
}

void setVariant (int variant)
{
    auto& state = getState();

    if (variant == state.variant)
        return;

    state.variant = variant;
    notifyListeners();
}

int getVariant()
{
    return getState().variant;
}

bool isDark()
{
    switch (getState().mode)
    {
        case ThemeMode::light: return false;
        case ThemeMode::dark:  return true;
        case ThemeMode::system:
        default:
            // The first call made with a message manager installs the follower, which also reads
            // the OS; before that this returns osDark's default of dark.
            ensureOsWatcher();
            return getState().osDark;
    }
}

void addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // Adding a themed component is an early point at which the follower can be installed.
    ensureOsWatcher();
    getState().listeners.add (listener);
}

void removeListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    getState().listeners.remove (listener);
}

void notifyListeners()
{
    getState().listeners.call ([] (Listener& l) { l.themeChanged(); });
}

void ensureOsWatcher()
{
    auto& state = getState();

    // With no message manager nothing is marked, so a later call tries again.
    if (state.watcherInstalled || ! hasMessageManager())
        return;

    // Marked before registering so the desktop listener is added once per process.
    state.watcherInstalled = true;
    installedWatcher = new OsAppearanceWatcher();
    juce::Desktop::getInstance().addDarkModeSettingListener (installedWatcher);
    state.osDark = readOsDark();
}

bool hasMessageManager()
{
    // Queries without creating one, so asking never starts a message manager.
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

void refreshOsDark()
{
    if (hasMessageManager())
        getState().osDark = readOsDark();
}

//==============================================================================
juce::String modeToString (ThemeMode mode)
{
    switch (mode)
    {
        case ThemeMode::light:  return "light";
        case ThemeMode::dark:   return "dark";
        case ThemeMode::system:
        default:                return "system";
    }
}

ThemeMode modeFromString (const juce::String& text)
{
    // Example: " Dark " becomes "dark" and gives dark; "darkish" or an empty string gives system.
    const auto word = text.trim().toLowerCase();

    if (word == "light") return ThemeMode::light;
    if (word == "dark")  return ThemeMode::dark;
    return ThemeMode::system;
}

juce::String modeLabel (ThemeMode mode)
{
    switch (mode)
    {
        case ThemeMode::light:  return "Light";
        case ThemeMode::dark:   return "Dark";
        case ThemeMode::system:
        default:                return "System";
    }
}

juce::String modeKey (const juce::String& applicationKey)
{
    // Example: "app" gives "app.themeMode".
    return applicationKey + ".themeMode";
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile()
{
    return SettingsStore::open();
}

ThemeMode loadMode (const juce::String& applicationKey)
{
    // A missing key yields the empty default, which modeFromString maps to system.
    return modeFromString (openSettingsFile()->getValue (modeKey (applicationKey), {}));
}

void saveMode (const juce::String& applicationKey, ThemeMode mode)
{
    // The store re-reads the file and saves at once, so keys that the update clients wrote
    // meanwhile survive. A failed save is not the theme's to report.
    SettingsStore::write (modeKey (applicationKey), modeToString (mode));
}

//==============================================================================
namespace testing
{
    void setOsDarkModeReader (std::function<bool()> reader)
    {
        osDarkModeReader() = std::move (reader);
    }

    bool deliverOsDarkModeChange()
    {
        // Stays false until ensureOsWatcher has run while a message manager exists.
        if (installedWatcher == nullptr)
            return false;

        installedWatcher->darkModeSettingChanged();
        return true;
    }
}
}
