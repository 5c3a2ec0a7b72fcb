#pragma once

#include <functional>
#include <memory>
#include <juce_data_structures/juce_data_structures.h>

/** The kit's theme: one process-wide record of the user's mode, the metrics variant and the
    operating system's dark-mode setting, plus the listeners that repaint when any of them changes.

    Everything here runs on the message thread. Colours and sizes are looked up through this state
    on every call (see ThemePalette.h), so nothing needs clearing when the appearance changes.
*/
namespace Theme
{
    /** The user's choice of appearance; stored in the settings file as "light", "dark" or "system". */
    enum class ThemeMode : int
    {
        light = 0,
        dark = 1,
        system = 2
    };

    /** Implemented by every themed window, view and widget: it adds itself when constructed,
        removes itself when destroyed, and re-reads its colours in themeChanged. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The appearance may have changed: set colours again and repaint. */
        virtual void themeChanged() = 0;
    };

    using ListenerArray = juce::Array<Listener*, juce::DummyCriticalSection>;

    /** The one process-wide theme record. */
    struct State
    {
        ThemeMode mode = ThemeMode::system;
        int variant = 0;
        /** Last value read from the operating system; dark until it has been read. */
        bool osDark = true;
        bool watcherInstalled = false;
        juce::ListenerList<Listener, ListenerArray> listeners;

        ~State() { listeners.clear(); }
    };

    /** The process-wide record (built on first use, destroyed at process exit). */
    State& getState();

    //==============================================================================
    /** Stores the mode, re-reads the OS setting, and notifies when the mode or the effective
        appearance changed. */
    void setMode (ThemeMode mode);
    ThemeMode getMode();

    /** Selects the metrics table (1 the second, anything else the first); notifies on a change. */
    void setVariant (int variant);
    int getVariant();

    /** Whether to draw dark: light and dark as chosen, system after the operating system. */
    bool isDark();

    /** Null is ignored; a listener already present is not added twice. */
    void addListener (Listener* listener);
    /** Null, or a listener that is absent, is ignored. */
    void removeListener (Listener* listener);
    /** Calls themeChanged on every listener, synchronously. */
    void notifyListeners();

    /** Registers the OS dark-mode follower once a message manager exists. Never notifies. */
    void ensureOsWatcher();
    bool hasMessageManager();
    /** Re-reads the OS setting when a message manager exists. Never notifies. */
    void refreshOsDark();

    //==============================================================================
    juce::String modeToString (ThemeMode mode);
    /** Trimmed and case-insensitive; anything but "light" or "dark" gives system. */
    ThemeMode modeFromString (const juce::String& text);
    /** The label a selector shows for the mode. */
    juce::String modeLabel (ThemeMode mode);
    /** The settings key under which an application keeps its mode. */
    juce::String modeKey (const juce::String& applicationKey);

    /** A fresh object on the shared settings file, loaded as it is now. */
    std::unique_ptr<juce::PropertiesFile> openSettingsFile();
    /** The saved mode of the application, system when none (or no readable one) is saved. */
    ThemeMode loadMode (const juce::String& applicationKey);
    /** Writes the mode at once, keeping every other key of the file. Changes no theme state. */
    void saveMode (const juce::String& applicationKey, ThemeMode mode);

    //==============================================================================
    /** Seams that let tests stand in for the operating system. */
    namespace testing
    {
        /** Replaces where the OS dark-mode setting is read from; an empty function restores
            juce::Desktop::isDarkModeActive. */
        void setOsDarkModeReader (std::function<bool()> reader);

        /** Delivers an OS dark-mode change to the installed follower exactly as the framework
            does; false when no follower is installed yet. */
        bool deliverOsDarkModeChange();
    }
}

#include "kit/ThemePalette.h"
