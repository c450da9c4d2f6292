// Desktop.cpp -- starting Xvfb, openbox, mutter, KWin or weston with Xwayland for a test, and waiting until each is
// ready
#include "Desktop.h"

#include "Driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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
// How long a killed desktop session's processes have to be reaped.
const auto reapTimeout = Limit(5s);

using Environment = std::vector<std::pair<std::string, std::string>>;

// Sets each variable in this process, or unsets it where its value is empty.
void SetEnvironment(const Environment& environment)
{
    for (const auto& [name, value] : environment) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

// The words as execvp takes them, ending in a null; they must outlive it.
std::vector<char*> ArgumentVector(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Starts a program that ends with this process (and with a test killed for its timeout), its output to log.
pid_t Spawn(std::vector<std::string> words, const Environment& environment, const std::string& log)
{
    std::vector<char*> argv = ArgumentVector(words);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + strerror(errno));
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        SetEnvironment(environment);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The keeper of a desktop session (see SpawnSession): runs the program in a process group of its own, waits until
// it is told to stop or the program has ended, then kills the whole group, reaps it and removes folder.
[[noreturn]] void KeepSession(std::vector<std::string>& words, const Environment& environment, int log,
                              const std::string& folder, const sigset_t& signals, const sigset_t& original)
{
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    // Not a single connection of the test's held open here: an X server must see its clients leave. One by one:
    // close_range is glibc 2.34's, and the Linux archives are built on 2.31.
    for (long fd = 3, last = sysconf(_SC_OPEN_MAX); fd < last; ++fd)
        close(static_cast<int>(fd));
    // What the session leaves behind when dbus-run-session goes (the bus, the services it started) is the keeper's
    // to reap, not init's.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    signal(SIGCHLD, SIG_DFL);

    std::vector<char*> argv = ArgumentVector(words);
    const pid_t keeper = getpid();
    const pid_t program = fork();
    if (program == 0) {
        setpgid(0, 0);
        sigprocmask(SIG_SETMASK, &original, nullptr);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != keeper)
            _exit(1);
        SetEnvironment(environment);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (program > 0) {
        setpgid(program, program);
        bool ended = false;
        while (!ended) {
            int got = 0;
            sigwait(&signals, &got);
            if (got != SIGCHLD)
                break;
            for (pid_t pid; (pid = waitpid(-1, nullptr, WNOHANG)) > 0;)
                ended = ended || pid == program;
        }
        // Killed outright, not asked to end: KWin, asked, may crash as the bus goes first and then start itself
        // anew, on whatever X server has its display's number by then. Nothing of a session is worth keeping; its
        // files are all in folder.
        kill(-program, SIGKILL);
        const sigset_t childEnded = [] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGCHLD);
            return set;
        }();
        const auto deadline = std::chrono::steady_clock::now() + reapTimeout;
        for (;;) {
            pid_t pid;
            while ((pid = waitpid(-1, nullptr, WNOHANG)) > 0) {
            }
            if (pid < 0)
                break;  // none left
            // Something outside the group that does not end is not the keeper's to wait on for ever.
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= 0s)
                break;
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            const timespec wait = {static_cast<time_t>(seconds.count()),
                                   static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
            sigtimedwait(&childEnded, nullptr, &wait);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    _exit(program > 0 ? 0 : 127);
}

// Starts a desktop session (dbus-run-session with its window manager) under a keeper process that ends with this
// process, as Spawn's programs do, and takes the rest of the session with it: killing dbus-run-session alone
// leaves its bus and window manager running. The keeper also removes folder, the session's home, once all of it
// has ended. Its output goes to log, an open file. Returns the keeper's id: it ends once the session has.
pid_t SpawnSession(std::vector<std::string> words, const Environment& environment, int log,
                   const std::string& folder)
{
    sigset_t signals, original;
    sigemptyset(&signals);
    for (const int stop : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&signals, stop);
    // Blocked from before the keeper exists, so that a stop sent early waits for it rather than killing it.
    sigprocmask(SIG_BLOCK, &signals, &original);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            raise(SIGTERM);  // pending, and taken as the stop
        KeepSession(words, environment, log, folder, signals, original);
    }
    const int error = errno;
    sigprocmask(SIG_SETMASK, &original, nullptr);
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + strerror(error));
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

// The server's keyboard becomes XTest's at the first key a test types, and the desktop's shortcut keeper (KWin's
// kglobalaccel) then gives up every key it holds and takes them again: for a moment Alt+F4 would reach the game.
// A key typed before the desktop starts makes that switch while nothing is listening.
void TypeFirstKey(const std::string& name)
{
    ::Display* display = XOpenDisplay(name.c_str());
    if (!display)
        throw std::runtime_error("cannot connect to display " + name);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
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
    if (name == "mutter")
        return DesktopKind::mutter;
    if (name == "kwin")
        return DesktopKind::kwin;
    throw std::runtime_error("PELMORA_DESKTOP=" + name + ": not none, openbox, weston, mutter or kwin");
}

const char* NameOf(DesktopKind kind)
{
    switch (kind) {
    case DesktopKind::openbox:
        return "openbox";
    case DesktopKind::weston:
        return "weston";
    case DesktopKind::mutter:
        return "mutter";
    case DesktopKind::kwin:
        return "kwin";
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
    else if (kind == DesktopKind::mutter || kind == DesktopKind::kwin)
        StartSession();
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

void Desktop::StartSession()
{
    std::string folder = (std::filesystem::temp_directory_path() / "pelmora-desktop-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a folder from " + folder);
    // A home, settings, caches and a runtime folder of its own: the user's are neither read nor written, and the
    // keeper removes these with the session.
    const Environment environment = {
        {"DISPLAY", display},
        {"HOME", folder + "/home"},
        {"XDG_CONFIG_HOME", folder + "/config"},
        {"XDG_DATA_HOME", folder + "/data"},
        {"XDG_CACHE_HOME", folder + "/cache"},
        {"XDG_STATE_HOME", folder + "/state"},
        {"XDG_RUNTIME_DIR", folder + "/runtime"},
        // dbus-run-session's bus, no session manager, and nothing of a desktop the tests may run inside.
        {"DBUS_SESSION_BUS_ADDRESS", ""},
        {"SESSION_MANAGER", ""},
        {"WAYLAND_DISPLAY", ""},
        {"XDG_SESSION_TYPE", ""},
        {"XDG_CURRENT_DESKTOP", ""},
        {"KDE_FULL_SESSION", ""},
        {"DESKTOP_SESSION", ""},
    };
    for (const auto& [name, value] : environment) {
        if (name == "HOME" || name.compare(0, 4, "XDG_") == 0)
            mkdir(value.c_str(), 0700);
    }
    const std::string logPath = folder + "/session.log";
    const int log = open(logPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    std::error_code ignored;
    if (log < 0) {
        std::filesystem::remove_all(folder, ignored);
        throw std::runtime_error("cannot make " + logPath + ": " + strerror(errno));
    }
    // The session bus as the system's session.conf sets it up, but listening in the runtime folder rather than in
    // /tmp, where a killed bus would leave its socket.
    const std::string busConfig = folder + "/bus.conf";
    std::ofstream(busConfig) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig>\n"
                                "  <type>session</type>\n"
                                "  <keep_umask/>\n"
                                "  <listen>unix:dir=" << folder << "/runtime</listen>\n"
                                "  <auth>EXTERNAL</auth>\n"
                                "  <standard_session_servicedirs/>\n"
                                "  <policy context=\"default\">\n"
                                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                "    <allow eavesdrop=\"true\"/>\n"
                                "    <allow own=\"*\"/>\n"
                                "  </policy>\n"
                                "</busconfig>\n";
    const char* name = kind == DesktopKind::mutter ? "mutter" : "KWin";
    std::vector<std::string> words = {"dbus-run-session", "--config-file=" + busConfig, "--"};
    if (kind == DesktopKind::mutter)
        words.insert(words.end(), {"mutter", "--x11", "--replace", "--sm-disable"});
    else
        words.insert(words.end(), {"kwin_x11", "--replace"});
    try {
        TypeFirstKey(display);
        manager = SpawnSession(words, environment, log, folder);
        WaitForManager(display, manager);
    } catch (const std::exception& error) {
        // The keeper may have removed the log's file already; the open file still reads.
        std::string said(1 << 16, '\0');
        const ssize_t length = pread(log, said.data(), said.size(), 0);
        said.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        close(log);
        Stop();
        std::filesystem::remove_all(folder, ignored);
        throw std::runtime_error(std::string(name) + " did not start (is " +
                                 (kind == DesktopKind::mutter ? "mutter" : "kwin-x11") +
                                 " installed, and dbus?): " + error.what() + "\n" + said);
    }
    close(log);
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
