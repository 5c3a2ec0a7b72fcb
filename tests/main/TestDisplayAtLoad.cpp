#include "support/TestDisplay.h"

namespace
{
    // Runs while the test program loads, before the framework connects to the display.
    const bool displayPrepared = rackhold::test::prepareTestDisplay();
}
