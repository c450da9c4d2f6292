// Desktop.h -- the display a test shows its windows on: a bare private X server, the same with a window manager
// (openbox), or a Wayland compositor (weston) whose Xwayland the programs join as X clients. PELMORA_DESKTOP picks
// one for the whole run: none (the default), openbox or weston.
#pragma once

#include "XServer.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace xdriver {

enum class DesktopKind { none, openbox, weston };

// The desktop PELMORA_DESKTOP asks for; throws on a name it does not know.
DesktopKind RequestedDesktop();
// "none", "openbox", "weston".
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
    void Stop();

    DesktopKind kind;
    std::unique_ptr<XServer> server;  // bare X and openbox
    pid_t manager = -1;               // openbox, or weston with its Xwayland
    std::string display;
    std::string runtimeDir;  // weston's sockets and log
};

}  // namespace xdriver
