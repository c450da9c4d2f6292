// Harness.cpp -- temporary folders, starting and stopping the program under test, polling its frames
#include "Harness.h"

#include "Scene.h"

#include <SFML/Config.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace e2e {

// An empty value counts as unset, so a variable exported as an empty string still gives the
// fallback.
std::string FromEnvironment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string Launcher()
{
    return FromEnvironment("PELMORA_LAUNCHER", "");
}

bool WindowsPrograms()
{
    const std::string path = game.path;
    // Judged by the game's path alone: it must end in ".exe" and be longer than that suffix, so a
    // path of just ".exe" does not count.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

SfmlVersion ProgramsSfml()
{
    // Starts from the SFML this harness is built with; the environment overrides it only when both
    // numbers parse, so "2.6" gives {2, 6} while "3" throws.
    SfmlVersion version = {SFML_VERSION_MAJOR, SFML_VERSION_MINOR};
    const std::string named = FromEnvironment("PELMORA_PROGRAMS_SFML", "");
    if (!named.empty() && std::sscanf(named.c_str(), "%d.%d", &version.major, &version.minor) != 2)
        throw std::runtime_error("PELMORA_PROGRAMS_SFML=" + named + ": not a version such as 2.6");
    return version;
}

// The first line of "wine --version" reads "wine-10.0 (Debian ...)".
int WineMajor()
{
    const std::string launcher = Launcher();
    if (launcher.find("wine") == std::string::npos)
        return 0;
    // The pipe is closed through pclose when it goes out of scope; only the first line of the
    // output is read.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("'" + launcher + "' --version").c_str(), "r"), pclose);
    char line[128] = {};
    // A launcher that cannot be run, or prints nothing, gives 0 just as no Wine does.
    if (!pipe || !std::fgets(line, sizeof line, pipe.get()))
        return 0;
    int major = 0;
    return std::sscanf(line, "wine-%d", &major) == 1 ? major : 0;
}

std::unique_ptr<xdriver::Process> Launch(const std::string& program, const std::vector<std::string>& arguments,
                                         const std::filesystem::path& workingDirectory)
{
    std::string command = program;
    std::vector<std::string> words = arguments;
    // With a launcher, the program becomes its first argument, ahead of the caller's: wine
    // game.exe followed by the arguments.
    if (const std::string launcher = Launcher(); !launcher.empty()) {
        words.insert(words.begin(), program);
        command = launcher;
    }
    return std::make_unique<xdriver::Process>(command, words, workingDirectory.string(),
                                              (workingDirectory / "stdout.txt").string(),
                                              (workingDirectory / "stderr.txt").string());
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-e2e-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own writable buffer;
    // path is set only after that succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

xdriver::DesktopKind DesktopUnderTest()
{
    // On a shared display the desktop belongs to the launcher, so none is reported, whatever
    // PELMORA_DESKTOP names.
    return xdriver::SharedDisplayRequested() ? xdriver::DesktopKind::none : xdriver::RequestedDesktop();
}

std::string NoKeyboardReason()
{
    // Only weston gives a reason; every other desktop, none included, returns "".
    if (DesktopUnderTest() != xdriver::DesktopKind::weston)
        return "";
    return "weston hands the X keyboard focus only to the window its own keyboard is on, and its headless "
           "back end has no keyboard: keys typed through XTest reach no window";
}

ProgramTest::~ProgramTest()
{
    // A failed assertion can leave a key down; it would stay down for every later test on this server.
    try {
        x.ReleaseHeldKeys();
    } catch (const xdriver::Error&) {
    }
    // Keys are released while the program may still be running, before the process is reset.
    process.reset();
}

void ProgramTest::Start(const Program& program)
{
    // Run in Dir(), so its stdout.txt lands where Stdout() reads it.
    process = Launch(program.path, {}, Dir());
}

void ProgramTest::Open(const Program& program)
{
    Start(program);
    // The predicate stops the wait early if the program exits before its window shows.
    window = x.WaitForWindow(program.title, windowTimeout, [this] { return process->Running(); });
    // A window manager may place a window partly off the screen or under another; all of it must be in view to
    // read it back.
    x.BringIntoView(window);
    x.WaitForRepaint(window, frameTimeout);
}

void ProgramTest::LinkFont()
{
    // copy_file throws if arial.ttf is already there, so this is called at most once per test,
    // before the game is opened.
    std::filesystem::copy_file(stagedFont, Dir() / "arial.ttf");
}

void ProgramTest::GiveFocus(xdriver::WindowId to)
{
    // Without a window manager the focus is set directly and not checked; with one, activation is
    // requested and both the focus and the active window are polled for.
    if (x.WindowManager().empty()) {
        x.Focus(to);
        return;
    }
    x.Activate(to);
    // KWin and openbox may give the X focus a moment before they name the window active, the one their own keys
    // (Alt+F4) act on.
    if (!xdriver::PollUntil([&] { return x.HasFocus(to) && x.IsActive(to); }, windowTimeout))
        throw xdriver::Error("the window manager (" + x.WindowManager() + ") did not give the focus to the window");
}

xdriver::Image ProgramTest::Frame()
{
    return x.Capture(window);
}

bool ProgramTest::WaitForFrame(const std::function<bool(const xdriver::Image&)>& condition,
                               std::chrono::milliseconds timeout, std::chrono::milliseconds interval)
{
    // Each poll takes a fresh capture, so the condition sees successive frames.
    return xdriver::PollUntil([&] { return condition(Frame()); }, timeout, interval);
}

bool ProgramTest::WaitForLetterbox(int width, int height, std::string& fault)
{
    // Preset so that a window never reaching the size still leaves a message; LetterboxFault
    // overwrites it once the size matches.
    fault = "never " + std::to_string(width) + "x" + std::to_string(height);
    return xdriver::PollUntil(
        [&] {
            std::optional<xdriver::Image> frame;
            try {
                x.BringIntoView(window);
                frame = x.Capture(window);
            } catch (const xdriver::Error&) {
                // A capture that fails mid-resize counts as not yet ready, and polling goes on.
                return false;
            }
            if (frame->Width() != width || frame->Height() != height)
                return false;
            fault = LetterboxFault(*frame);
            return fault.empty();
        },
        windowTimeout);
}

xdriver::ExitStatus ProgramTest::CloseAndWait()
{
    x.RequestClose(window);
    // The exit status comes back after the close request, or once exitTimeout runs out.
    return process->Wait(exitTimeout);
}

std::string ProgramTest::Stdout() const
{
    std::ifstream file(Dir() / "stdout.txt");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Describe(const xdriver::ExitStatus& status)
{
    return xdriver::Describe(status, exitTimeout);
}

}  // namespace e2e
