/*
 * Tests the single process-wide Theme state. The tests cover how modes become stored words and
 * labels and back, how the state starts, and when setMode, OS switches and setVariant notify
 * listeners. They also cover adding and removing listeners, and saving and loading the mode in a
 * settings file shared with other keys. The ThemeState tests use the fixture's osDark and
 * osSwitchesTo to set the OS dark setting the theme reads. ThemePersistence adds an
 * IsolatedEnvironment, under which a test starts with no settings file. The ThemeStart tests need
 * a process in which no follower was installed yet and skip otherwise, because nothing resets the
 * shared state.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"
#include "settings/SettingsStore.h"
#include "support/IsolatedEnvironment.h"
#include "ThemeFixture.h"

using Theme::ThemeMode;
using rackhold::test::CountingThemeListener;
using rackhold::test::IsolatedEnvironment;

namespace
{
    // Adds nothing to the fixture; it only gives the state tests their own suite name.
    class ThemeState : public rackhold::test::ThemeFixture {};
    class ThemePersistence : public rackhold::test::ThemeFixture
    {
    protected:
        // Lives for the whole test; MissingSettingsFileLoadsSystem expects no settings file to
        // exist while it does.
        IsolatedEnvironment env;
    };
}

TEST (ThemeWords, ModesConvertToWordsLabelsAndBack)
{
    // Each row pairs a mode with its stored word and its shown label.
    struct Row { ThemeMode mode; const char* word; const char* label; };
    // The last row casts 7, a value outside the named modes, to check that both conversions fall
    // back to system's word and label.
    const Row rows[] = { { ThemeMode::light, "light", "Light" },
                         { ThemeMode::dark, "dark", "Dark" },
                         { ThemeMode::system, "system", "System" },
                         { static_cast<ThemeMode> (7), "system", "System" } };

    for (const auto& r : rows)
    {
        EXPECT_EQ (Theme::modeToString (r.mode), r.word);
        EXPECT_EQ (Theme::modeLabel (r.mode), r.label);
    }

    // Reading trims surrounding whitespace and ignores case, so "  Dark\n" reads as dark and
    // "LIGHT" as light; empty, unknown or extra-word text such as "dark mode" falls back to
    // system.
    const std::pair<const char*, ThemeMode> read[] = {
        { "light", ThemeMode::light }, { "dark", ThemeMode::dark }, { "system", ThemeMode::system },
        { "  Dark\n", ThemeMode::dark }, { "LIGHT", ThemeMode::light }, { "", ThemeMode::system },
        { "purple", ThemeMode::system }, { "dark mode", ThemeMode::system } };

    // The text is streamed into any failure in quotes, so whitespace in the offending input stays
    // visible.
    for (const auto& [text, mode] : read)
        EXPECT_EQ (Theme::modeFromString (text), mode) << '"' << text << '"';

    // The persistence tests below read this exact key straight from SettingsStore.
    EXPECT_EQ (Theme::modeKey ("manager"), "manager.themeMode");
}

TEST (ThemeStart, StartsInSystemModeDarkWithVariantZero)
{
    // getState() returns one object for the whole process, so an earlier test may already have
    // installed the follower; that cannot be undone, hence the skip.
    if (Theme::getState().watcherInstalled)
        GTEST_SKIP() << "needs a fresh process";

    auto& state = Theme::getState();
    EXPECT_EQ (state.mode, ThemeMode::system);
    EXPECT_EQ (state.variant, 0);
    EXPECT_TRUE (state.osDark);
    // A second call giving the same address shows the state is one shared instance.
    EXPECT_EQ (&state, &Theme::getState());
}

TEST (ThemeStart, SystemModeIsDarkUntilAMessageManagerExists)
{
    if (Theme::getState().watcherInstalled)
        GTEST_SKIP() << "needs a process in which no follower was installed yet";

    Theme::getState().osDark = true;

    // Without a message manager nothing is read from the OS and no follower is installed.
    juce::MessageManager::deleteInstance();
    ASSERT_FALSE (Theme::hasMessageManager());

    // The injected reader always answers light; isDark staying true through refreshOsDark, setMode
    // and ensureOsWatcher shows none of them asked it while no message manager existed.
    Theme::testing::setOsDarkModeReader ([] { return false; });
    EXPECT_TRUE (Theme::isDark());
    Theme::refreshOsDark();
    Theme::setMode (ThemeMode::system);
    Theme::ensureOsWatcher();
    EXPECT_TRUE (Theme::isDark());
    EXPECT_FALSE (Theme::getState().watcherInstalled);

    // Once it exists, the first lookup in system mode installs the follower and reads the OS.
    juce::MessageManager::getInstance();
    // The lookup now returns the reader's light answer, so the lookup itself both read the OS and
    // installed the follower.
    EXPECT_FALSE (Theme::isDark());
    EXPECT_TRUE (Theme::getState().watcherInstalled);
    // Hands the hook an empty function so later tests are not left with the reader that always
    // answers light.
    Theme::testing::setOsDarkModeReader ({});
}

TEST_F (ThemeState, SettingTheSameFixedModeNeverNotifies)
{
    // Light is set before the listener exists, so only the repeated calls below are counted.
    Theme::setMode (ThemeMode::light);
    CountingThemeListener listener;

    // Flipping osDark between identical calls shows a fixed mode ignores the OS setting both for
    // notifying and for isDark.
    osDark = false;
    Theme::setMode (ThemeMode::light);
    osDark = true;
    Theme::setMode (ThemeMode::light);

    EXPECT_EQ (listener.calls, 0);
    EXPECT_FALSE (Theme::isDark());
}

TEST_F (ThemeState, ModeChangesNotifyWhenModeOrAppearanceChanges)
{
    Theme::setMode (ThemeMode::dark);
    CountingThemeListener listener;

    // Dark to system with the OS dark: the appearance stays, the mode changed.
    Theme::setMode (ThemeMode::system);
    // isDark is unchanged, yet one notification arrives: a changed mode alone is enough.
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (Theme::isDark());

    // Setting system again notifies only when the re-read OS setting changed the appearance.
    Theme::setMode (ThemeMode::system);
    EXPECT_EQ (listener.calls, 1);
    // Setting system rereads the OS, so with osDark now false the repeated setMode changes the
    // appearance and notifies.
    osDark = false;
    Theme::setMode (ThemeMode::system);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_FALSE (Theme::isDark());

    // System to light with the OS already light leaves the appearance as it was, but the mode
    // changed, so the count still rises to 3.
    Theme::setMode (ThemeMode::light);
    EXPECT_EQ (listener.calls, 3);
    EXPECT_EQ (Theme::getMode(), ThemeMode::light);
}

TEST_F (ThemeState, OsSwitchNotifiesOnlyInSystemMode)
{
    Theme::setMode (ThemeMode::system);
    CountingThemeListener listener;

    // osSwitchesTo delivers an OS change the way the follower would.
    osSwitchesTo (false);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (Theme::isDark());

    osSwitchesTo (false); // told again without a change
    EXPECT_EQ (listener.calls, 1);

    // The OS is light already, so only the mode changes here; that alone notifies.
    Theme::setMode (ThemeMode::light);
    EXPECT_EQ (listener.calls, 2);

    // In light the switch is stored silently; choosing system later sees it.
    osSwitchesTo (true);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_TRUE (Theme::getState().osDark);

    Theme::setMode (ThemeMode::system);
    EXPECT_EQ (listener.calls, 3);
    EXPECT_TRUE (Theme::isDark());
}

TEST_F (ThemeState, VariantNotifiesOnlyOnChange)
{
    CountingThemeListener listener;
    // Metrics are compared by address: each variant selects its own metrics object.
    const auto* first = &Theme::metrics();

    Theme::setVariant (1);
    Theme::setVariant (1);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (Theme::getVariant(), 1);
    EXPECT_NE (&Theme::metrics(), first);

    // Variant 7 changes the variant from 1, so it notifies, and it gets the same metrics object as
    // variant 0.
    Theme::setVariant (7);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (&Theme::metrics(), first);
}

TEST_F (ThemeState, NullListenersAreIgnoredAndNoneIsAddedTwice)
{
    // Recorded first because nothing uninstalls the follower; the check at 174 is only meaningful
    // if no earlier test installed it.
    const bool freshProcess = ! Theme::getState().watcherInstalled;

    Theme::addListener (nullptr);
    Theme::removeListener (nullptr); // nothing was ever added: must not touch the list
    // Also assumes the fixture left no listener registered.
    EXPECT_TRUE (Theme::getState().listeners.isEmpty());

    if (freshProcess)
    {
        EXPECT_FALSE (Theme::getState().watcherInstalled) << "a null listener installed the follower";
    }

    CountingThemeListener listener;
    // Adding the first real listener installs the follower as a side effect.
    Theme::addListener (&listener);
    EXPECT_EQ (Theme::getState().listeners.size(), 1);
    EXPECT_TRUE (Theme::getState().watcherInstalled);

    Theme::removeListener (nullptr);
    EXPECT_EQ (Theme::getState().listeners.size(), 1);

    // notifyListeners reaches the one registered listener directly, without any mode change.
    Theme::notifyListeners();
    EXPECT_EQ (listener.calls, 1);

    Theme::removeListener (&listener);
    // A second removal of a listener no longer in the list must have no effect; the later notify
    // leaves the count at 1.
    Theme::removeListener (&listener);
    Theme::notifyListeners();
    EXPECT_EQ (listener.calls, 1);
}

TEST_F (ThemeState, ListenerMayRemoveAnotherDuringNotification)
{
    // Removes its victim from inside themeChanged, that is, while notifyListeners is walking the
    // list.
    struct Remover : Theme::Listener
    {
        Theme::Listener* victim = nullptr;
        void themeChanged() override { Theme::removeListener (victim); }
    };

    Remover remover;
    CountingThemeListener later;
    // A CountingThemeListener registers itself on construction (earlier tests count its calls
    // without adding it), so it is removed and re-added after remover, which then runs first.
    Theme::removeListener (&later);
    Theme::addListener (&remover);
    Theme::addListener (&later);
    remover.victim = &later;

    Theme::notifyListeners();
    // later was removed before its turn came, so the walk must skip it rather than call it.
    EXPECT_EQ (later.calls, 0);
    // remover lives on the stack; removing it keeps the shared list from pointing at it after the
    // test.
    Theme::removeListener (&remover);
}

TEST_F (ThemePersistence, ModeRoundTripsThroughTheSharedSettingsFile)
{
    // An unrelated key is written first, so the test can check that saving the theme keeps other
    // writers' entries.
    ASSERT_TRUE (SettingsStore::write ("glintscope.windows.lastCheckTimeMs", "42"));
    // With no stored key, loadMode falls back to system.
    EXPECT_EQ (Theme::loadMode ("manager"), ThemeMode::system); // no key yet

    CountingThemeListener listener;
    const auto before = Theme::getState().mode;

    // Each step saves a mode different from the one stored before it, so every save must really
    // rewrite the value.
    for (auto mode : { ThemeMode::dark, ThemeMode::light, ThemeMode::system })
    {
        Theme::saveMode ("manager", mode);
        EXPECT_EQ (Theme::loadMode ("manager"), mode);

        // Written at once, under the application's key, next to the other writers' keys.
        auto xml = juce::parseXML (SettingsStore::file());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (SettingsStore::read ("manager.themeMode"), Theme::modeToString (mode));
        EXPECT_EQ (SettingsStore::read ("glintscope.windows.lastCheckTimeMs"), "42");
    }

    EXPECT_EQ (listener.calls, 0) << "saving must not touch the theme state";
    EXPECT_EQ (Theme::getState().mode, before);
    // openSettingsFile reaches the same key, so both ways of reading see one file.
    EXPECT_TRUE (Theme::openSettingsFile()->containsKey ("manager.themeMode"));
}

TEST_F (ThemePersistence, StoredWordsLoadCaseAndBlanksIgnored)
{
    const std::pair<const char*, ThemeMode> rows[] = {
        { " Dark ", ThemeMode::dark }, { "LIGHT", ThemeMode::light }, { "light\t", ThemeMode::light },
        { "", ThemeMode::system }, { "sepia", ThemeMode::system } };

    for (const auto& [stored, mode] : rows)
    {
        // Words are written raw, not through saveMode, to test how loadMode parses whatever the
        // file holds.
        ASSERT_TRUE (SettingsStore::write ("manager.themeMode", stored));
        EXPECT_EQ (Theme::loadMode ("manager"), mode) << '"' << stored << '"';
    }

    // A different application name has its own key, which is absent here, so it reads system.
    EXPECT_EQ (Theme::loadMode ("other"), ThemeMode::system);
}

TEST_F (ThemePersistence, SavingKeepsAnUnreadableSettingsFileAside)
{
    const auto file = SettingsStore::file();
    // The text breaks off inside an attribute value and never closes the document, so it cannot be
    // parsed.
    const juce::String damaged = "<PROPERTIES><VALUE name=\"glintscope.windows.lastManifest\" val=\"{";
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (damaged));

    Theme::saveMode ("manager", ThemeMode::dark);

    // The user's damaged file is not replaced by one that holds only the theme key.
    const auto aside = SettingsStore::lastKeptAside();
    // lastKeptAside names the copy made while saving; its content must match the damaged text
    // exactly.
    ASSERT_TRUE (aside.existsAsFile());
    EXPECT_EQ (aside.loadFileAsString(), damaged);
    // After the damaged file was moved aside, the newly written file holds the saved mode.
    EXPECT_EQ (Theme::loadMode ("manager"), ThemeMode::dark);
}

TEST_F (ThemePersistence, MissingSettingsFileLoadsSystem)
{
    ASSERT_FALSE (SettingsStore::file().exists());
    EXPECT_EQ (Theme::loadMode ("manager"), ThemeMode::system);
}
