// Desktop.cpp -- starting Xvfb, openbox or weston with Xwayland for a test, and waiting until each is ready
#include "Desktop.h"

#include "Driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace xdriver {

namespace {

using namespace std::chrono_literals;

// Only a program that does not start stops a test here; a loaded machine may take a while.
const auto startTimeout = Limit(30s);

// Starts a program that ends with this process (and with a test killed for its timeout), its output to log.
pid_t Spawn(std::vector<std::string> words, const std::vector<std::pair<std::string, std::string>>& environment,
            const std::string& log)
{
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + strerror(errno));
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

bool Alive(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

void EndAndWait(pid_t pid)
{
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string Slurp(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Polls until condition holds, or fails with why as soon as the program it waits on has ended.
void WaitFor(const std::function<bool()>& condition, pid_t program, const std::string& what)
{
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (!condition()) {
        if (!Alive(program))
            throw std::runtime_error(what + ": it ended");
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error(what + ": not within " + std::to_string(startTimeout.count()) + " ms");
        // A window manager announces itself with a property and weston its display in a log: nothing to wait on.
        std::this_thread::sleep_for(20ms);
    }
}

// True once a window manager runs on the display: the window it names in _NET_SUPPORTING_WM_CHECK exists.
bool ManagerReady(::Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    bool ready = false;
    if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        ready = count == 1;
        XFree(data);
    }
    return ready;
}

int IgnoreErrors(::Display*, XErrorEvent*)
{
    return 0;
}

// True once the window manager has put the window into a frame of its own.
bool Framed(::Display* display, Window window)
{
    Window root, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return false;
    if (children)
        XFree(children);
    return parent != root;
}

// A window manager announces itself early in its start-up and handles windows only once it is done; openbox drops
// the requests that come before, so a program's window mapped then would never show. It is ready when it has
// framed a window of our own, asked again on every try.
void WaitForManager(const std::string& name, pid_t manager)
{
    ::Display* display = nullptr;
    WaitFor([&] { return (display = XOpenDisplay(name.c_str())) != nullptr; }, manager,
            "cannot connect to display " + name);
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    try {
        WaitFor([&] { return ManagerReady(display); }, manager, "no window manager on display " + name);
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        WaitFor(
            [&] {
                XMapWindow(display, probe);
                return Framed(display, probe);
            },
            manager, "the window manager frames no window");
        XDestroyWindow(display, probe);
        XSync(display, False);
    } catch (...) {
        XSetErrorHandler(previous);
        XCloseDisplay(display);
        throw;
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

// Without root: a user namespace of this process's own, where it may mount, mapped to its own user and group.
bool OwnUserNamespace()
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    auto write = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        out.close();
        return static_cast<bool>(out);
    };
    return write("/proc/self/setgroups", "deny") &&
           write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// weston's Xwayland leaves its socket files where X clients look, in /tmp/.X11-unix, and weston its own beside its
// log; a test killed for its timeout would leave them behind. Once for the whole process: its own mount namespace,
// with a private, empty /tmp/.X11-unix that goes with it. The lock files in /tmp stay shared, so the number weston
// takes is free for every X server on the machine.
void PrivateSocketFolder()
{
    static bool done = false;
    if (done)
        return;
    mkdir("/tmp/.X11-unix", 01777);
    if (unshare(CLONE_NEWNS) != 0 && !OwnUserNamespace())
        throw std::runtime_error(std::string("weston's sockets need a mount namespace of their own, and unshare "
                                             "refused one: ") + strerror(errno));
    // Private first, so that nothing mounted here reaches the namespace the test was started in.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        const int error = errno;
        throw std::runtime_error(std::string("cannot make the mounts private for weston's /tmp/.X11-unix: ") +
                                 strerror(error) +
                                 (error == EINVAL ? " (the root is not a mount point: a plain chroot?)" : ""));
    }
    if (mount("tmpfs", "/tmp/.X11-unix", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        throw std::runtime_error(std::string("cannot mount a private /tmp/.X11-unix: ") + strerror(errno));
    done = true;
}

}  // namespace

DesktopKind RequestedDesktop()
{
    const char* value = std::getenv("PELMORA_DESKTOP");
    const std::string name = value ? value : "";
    if (name.empty() || name == "none")
        return DesktopKind::none;
    if (name == "openbox")
        return DesktopKind::openbox;
    if (name == "weston")
        return DesktopKind::weston;
    throw std::runtime_error("PELMORA_DESKTOP=" + name + ": not none, openbox or weston");
}

const char* NameOf(DesktopKind kind)
{
    switch (kind) {
    case DesktopKind::openbox:
        return "openbox";
    case DesktopKind::weston:
        return "weston";
    default:
        return "none";
    }
}

Desktop::Desktop(DesktopKind kind, int width, int height) : kind(kind)
{
    if (kind == DesktopKind::weston) {
        StartWeston(width, height);
        return;
    }
    server = std::make_unique<XServer>(std::to_string(width) + "x" + std::to_string(height) + "x24");
    display = server->Display();
    if (kind == DesktopKind::openbox)
        StartOpenbox();
}

Desktop::~Desktop()
{
    Stop();
}

void Desktop::StartOpenbox()
{
    // No session manager to register with; its log is of no use to a test.
    manager = Spawn({"openbox", "--sm-disable"}, {{"DISPLAY", display}}, "/dev/null");
    try {
        WaitForManager(display, manager);
    } catch (const std::exception& error) {
        Stop();
        throw std::runtime_error(std::string("openbox did not start (is it installed?): ") + error.what());
    }
}

void Desktop::StartWeston(int width, int height)
{
    PrivateSocketFolder();
    std::string folder = "/tmp/.X11-unix/weston-XXXXXX";
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a folder from " + folder);
    runtimeDir = folder;
    const std::string log = runtimeDir + "/weston.log";
    // Headless, no configuration of the user's, never idle; Xwayland started for the first X client.
    manager = Spawn({"weston", "--backend=headless-backend.so", "--xwayland", "--no-config", "--idle-time=0",
                     "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                     "--socket=pelmora", "--log=" + log},
                    {{"XDG_RUNTIME_DIR", runtimeDir}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, runtimeDir + "/out");
    try {
        // "xserver listening on display :3"
        const std::string mark = "listening on display :";
        WaitFor([&] { return Slurp(log).find(mark) != std::string::npos; }, manager,
                "weston gave no X display");
        const std::string text = Slurp(log);
        display = ":" + std::to_string(std::atoi(text.c_str() + text.find(mark) + mark.size()));
        WaitForManager(display, manager);
    } catch (const std::exception& error) {
        const std::string why = error.what();
        const std::string said = Slurp(log);
        Stop();
        throw std::runtime_error("weston did not start (are weston and xwayland installed?): " + why + "\n" +
                                 said);
    }
}

void Desktop::EndWithThisProcess()
{
    // Leaves them to the death signal they get when this process ends.
    manager = -1;
    runtimeDir.clear();
    if (server)
        server->EndWithThisProcess();
}

void Desktop::Stop()
{
    if (manager > 0)
        EndAndWait(manager);
    manager = -1;
    server.reset();
    if (!runtimeDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDir, ignored);
        runtimeDir.clear();
    }
}

}  // namespace xdriver
