// Counted.cpp -- starting programs with the frame counter, and following their stops
#include "Counted.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace robustness {

// A log that cannot be opened leaves frames at -1, which callers read as a counter that never
// started.
int FramesIn(const std::filesystem::path& log)
{
    std::ifstream file(log);
    int frames = -1;
    file >> frames;
    return frames;
}

bool IsStopped(pid_t pid)
{
    // The state follows the parenthesised command name: "pid (comm) T ..."
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last ')' is used because the command name itself may hold ')' or spaces; the state
    // letter sits two characters past it, after one space. For "42 (a) b) T 1" it finds the ')'
    // before " T" and reads 'T'.
    const std::size_t name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'T';
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : name(name)
{
    // The earlier value, if any, is kept so the destructor can put it back; an unset variable is
    // removed again instead.
    if (const char* current = std::getenv(name.c_str()))
        old = current;
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (old)
        setenv(name.c_str(), old->c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::vector<std::pair<std::string, std::string>> CounterEnvironment(const std::filesystem::path& log,
                                                                    const std::vector<int>& stopAfter,
                                                                    Pacing pacing)
{
    // After whatever is preloaded already: the sanitizer runs preload their own shim.
    std::string preload = PELMORA_FRAME_COUNTER;
    // With fast pacing and an existing LD_PRELOAD of A, the result is A, then the counter library,
    // then the pacing library, joined by ':'.
    if (pacing == Pacing::fast)
        preload += std::string(":") + PELMORA_FAST_PACING;
    if (const char* current = std::getenv("LD_PRELOAD"); current && *current)
        preload = std::string(current) + ":" + preload;
    std::string stops;
    for (int frame : stopAfter)
        stops += (stops.empty() ? "" : ",") + std::to_string(frame);
    return {{"LD_PRELOAD", preload}, {"PELMORA_FRAME_LOG", log.string()}, {"PELMORA_STOP_AFTER", stops}};
}

void CountedTest::StartCounted(const e2e::Program& program, const std::vector<int>& stopAfter, Pacing pacing)
{
    // A new log for the new program: the counter writes its first 0 only into an empty one.
    std::filesystem::remove(FrameLog());
    // The variables last only until this function returns: they are set while Start launches the
    // program, which inherits them, and restored right after.
    std::vector<std::unique_ptr<ScopedEnv>> environment;
    for (const auto& [name, value] : CounterEnvironment(FrameLog(), stopAfter, pacing))
        environment.push_back(std::make_unique<ScopedEnv>(name, value));
    Start(program);
}

void CountedTest::OpenCounted(const e2e::Program& program, const std::vector<int>& stopAfter, Pacing pacing)
{
    // Frame 1 always comes first, so a list {45, 46} becomes {1, 45, 46} and the window can be
    // found and moved during that first stop.
    std::vector<int> stops = {1};
    stops.insert(stops.end(), stopAfter.begin(), stopAfter.end());
    StartCounted(program, stops, pacing);
    WaitUntilStopped(e2e::windowTimeout);
    window = x.WaitForWindow(program.title, e2e::windowTimeout);
    x.BringIntoView(window);
    Continue();
}

void CountedTest::WaitUntilStopped(std::chrono::milliseconds timeout)
{
    bool ended = false;
    const bool stopped = xdriver::PollUntil(
        [&] {
            ended = !process->Running();
            return ended || IsStopped(process->Pid());
        },
        timeout);
    // `ended` is checked before `stopped` because an exit also ends the poll with true.
    if (ended)
        throw std::runtime_error("ended instead of stopping, after " + std::to_string(Frames()) + " frames");
    if (!stopped)
        throw std::runtime_error("not stopped after " + std::to_string(timeout.count()) + " ms, at frame " +
                                 std::to_string(Frames()));
}

bool CountedTest::WaitForFrames(int frames, std::chrono::milliseconds timeout)
{
    // Frames is read again because the poll also ends when the process exits, possibly short of
    // the count.
    return xdriver::PollUntil([&] { return Frames() >= frames || !process->Running(); }, timeout) &&
           Frames() >= frames;
}

void CountedTest::Continue()
{
    // Sync comes before SIGCONT, so the test's requests on the window are handled before the
    // program draws again.
    x.Sync();
    kill(process->Pid(), SIGCONT);
}

std::string CountedTest::Stderr() const
{
    // A missing file yields an empty string.
    std::ifstream file(Dir() / "stderr.txt");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace robustness
