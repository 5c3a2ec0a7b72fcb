#include "kit/WindowManagerAtoms.h"

namespace
{
    // Runs while the test program loads, before the framework connects to the display.
    const bool atomsCreated = WindowManagerAtoms::ensure();
}
