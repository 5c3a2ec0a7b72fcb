#include "app/ManagerApplication.h"
#include "kit/WindowManagerAtoms.h"

namespace
{
    // Before the framework connects to the display, so the window opens on bare X servers too.
    const bool windowManagerAtoms = WindowManagerAtoms::ensure();
}

START_JUCE_APPLICATION (manager::ManagerApplication)
