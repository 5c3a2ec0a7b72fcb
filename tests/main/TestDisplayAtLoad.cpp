// Include nothing else here: Xlib's macros (None, Bool, Status...) clash with JUCE.
#include <X11/Xlib.h>
#include "kit/WindowManagerAtoms.h"

namespace
{
    /** Readies the shared virtual display for a test program that opens windows.

        Without an application object the framework leaves Xlib's default error handler in place,
        and that handler ends the process on any X error, such as asking about a window another
        test program has just closed. The framework's own handler in a real application ignores
        them; tests do the same. */
    bool prepareTestDisplay()
    {
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        return WindowManagerAtoms::ensure();
    }

    // Runs while the test program loads, before the framework connects to the display.
    const bool displayPrepared = prepareTestDisplay();
}
