#pragma once

/** On an X server without a window manager (a virtual display, a kiosk session) the window-manager
    atoms that the framework only looks up, never creates, are missing, and opening a window then
    fails. ensure() creates them; it must run before the framework connects to the display, and it
    does nothing when there is no display. Elsewhere than X11 it does nothing at all. */
class WindowManagerAtoms
{
public:
    /** Creates the atoms once per process; later calls do nothing. Returns true when a display was reached. */
    static bool ensure();
};
