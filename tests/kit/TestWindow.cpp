#include <initializer_list>
#include <X11/Xlib.h>

namespace
{
    /** A bare X server without a window manager lacks the window-manager atoms that the framework
        only looks up (never creates) when it connects, and a window then fails to open. Creating
        them has to happen before the framework connects, so it runs while the test program loads;
        without a display it does nothing. The connection stays open: an X server that loses its
        last client resets and forgets the atoms again. */
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_WINDOW_TYPE_NORMAL",
                                "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA" })
                XInternAtom (display, name, 0);

            XSync (display, 0);
        }

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display = nullptr;
    };

    const WindowManagerAtoms createdAtLoad;
}
