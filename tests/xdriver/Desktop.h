// Desktop.h -- the display a test shows its windows on: a bare private X server, the same with a window manager
// (openbox, GNOME's mutter or KDE's KWin), or a Wayland compositor (weston) whose Xwayland the programs join as X
// clients. PELMORA_DESKTOP picks one for the whole run: none (the default), openbox, weston, mutter or kwin.
#pragma once

#include "XServer.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace xdriver {

enum class DesktopKind { none, openbox, weston, mutter, kwin };

// The desktop PELMORA_DESKTOP asks for; throws on a name it does not know.
DesktopKind RequestedDesktop();
// "none", "openbox", "weston", "mutter", "kwin".
const char* NameOf(DesktopKind kind);

class Desktop {
public:
    // Starts it on a screen of this size and waits until its window manager, if any, manages windows.
    // Throws if it does not start.
    explicit Desktop(DesktopKind kind, int width = 1920, int height = 1440);
    // Ends it, if still running.
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    DesktopKind Kind() const { return kind; }
    // ":12", as DISPLAY takes it.
    const std::string& Display() const { return display; }
    // Leaves it running until this process has ended, when it ends too: the graphics library still talks to it
    // while the process exits.
    void EndWithThisProcess();

private:
    void StartOpenbox();
    void StartWeston(int width, int height);
    // mutter or KWin in a D-Bus session of its own, as a desktop session starts them.
    void StartSession();
    void Stop();

    DesktopKind kind;
    std::unique_ptr<XServer> server;  // all but weston
    pid_t manager = -1;               // openbox, the keeper of mutter's or KWin's session, or weston
    std::string display;
    std::string runtimeDir;  // weston's sockets and log
};

}  // namespace xdriver
