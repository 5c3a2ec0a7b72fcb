/*
 * On Linux and BSD, the first call to ensure opens one X display connection and interns a fixed
 * list of window-manager atoms on it. The connection is kept until static destruction at process
 * exit, and ensure reports whether the display opened. Other platforms return false without doing
 * anything.
 */
#include "kit/WindowManagerAtoms.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>

namespace
{
    // The connection stays open for the life of the process: an X server that loses its last
    // client resets and forgets the atoms again.
    struct Connection
    {
        Connection()
        {
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            // With only_if_exists set to False, each name is created on the server if it does not
            // exist yet.
            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_WINDOW_TYPE_NORMAL",
                                "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA" })
                XInternAtom (display, name, False);

            // Blocks until the server has processed every request sent so far on this connection.
            XSync (display, False);
        }

        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display = nullptr;
    };
}

bool WindowManagerAtoms::ensure()
{
    // Built once, on the first call; C++ guarantees that this initialisation happens once even
    // across threads, and a failed open is not retried.
    static const Connection connection;
    return connection.display != nullptr;
}
#else
bool WindowManagerAtoms::ensure() { return false; }
#endif
