#include "settings/OutsideText.h"
#include "settings/SettingsStore.h"
#include "updates/InstallLocations.h"

// A plug-in bundle's property list and the settings file are read at every start, whatever
// wrote them: whatever they hold, reading them must neither crash nor hang nor touch another file.
// Both go through the program's own reading of such a file's text.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = OutsideText::decode (data, size);

    juce::ignoreUnused (manager::versionFromPlistText (text));

    juce::StringPairArray values;
    juce::ignoreUnused (SettingsStore::readValues (text, values));
    return 0;
}
