// ZipTest.cpp -- the Windows download as a player gets it: unpacked into an empty folder, played from there
#include "Harness.h"
#include "Scene.h"

#include <algorithm>
#include <set>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Long enough for a whole game (about 35 s at 60 frames per second) on a slow machine under Wine.
const std::chrono::milliseconds gameTimeout = xdriver::Limit(180s);
const std::chrono::milliseconds unpackTimeout = xdriver::Limit(60s);
const std::chrono::milliseconds prefixTimeout = xdriver::Limit(120s);

class WindowsZip : public ProgramTest {
protected:
    void SetUp() override
    {
        zip = FromEnvironment("PELMORA_WINDOWS_ZIP", "");
        if (zip.empty())
            GTEST_SKIP() << "no Windows zip to play: PELMORA_WINDOWS_ZIP is unset (the Windows leg of "
                            "scripts/test sets it)";
        if (Launcher().empty())
            GTEST_SKIP() << "no launcher for Windows programs: PELMORA_LAUNCHER is unset";
    }

    // Unpacks the zip into the test's empty folder.
    void Unpack()
    {
        ASSERT_TRUE(fs::is_empty(Dir()));
        const TempDir logs;
        const xdriver::ExitStatus unpacked =
            xdriver::Process(PELMORA_CMAKE, {"-E", "tar", "xf", zip}, Dir().string(),
                             (logs.Path() / "stdout.txt").string(), (logs.Path() / "stderr.txt").string())
                .Wait(unpackTimeout);
        ASSERT_EQ(0, unpacked.code) << Describe(unpacked);
    }

    std::string zip;
};

TEST_F(WindowsZip, UnpackedIntoAnEmptyFolderPlaysToTheBannerAndClosesWithZero)
{
    ASSERT_NO_FATAL_FAILURE(Unpack());

    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(Dir()))
        files.insert(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    const std::set<std::string> expected = {"game.exe", "demo.exe", "arial.ttf", "FONT-LICENSE.txt", "LICENSE",
                                            "README.txt"};
    EXPECT_EQ(expected, files);

    // The game finds its font in the folder it starts in: the zip's own, nothing from the build.
    Open(Program{"game from the zip", (Dir() / "game.exe").string(), game.title});
    const xdriver::Geometry client = x.ClientGeometry(window);
    EXPECT_EQ(800, client.width);
    EXPECT_EQ(800, client.height);

    int white = 0;
    ASSERT_TRUE(WaitForFrame([&](const xdriver::Image& frame) {
        const std::vector<bool> letters = WhiteIn(frame, scoreArea);
        white = static_cast<int>(std::count(letters.begin(), letters.end(), true));
        return white > 100;
    })) << "only " << white << " white pixels where the score line goes";

    xdriver::Banner banner = xdriver::Banner::none;
    ASSERT_TRUE(WaitForFrame(
        [&](const xdriver::Image& frame) {
            banner = ReadBanner(frame);
            return banner != xdriver::Banner::none;
        },
        gameTimeout, 250ms))
        << "no end banner";

    const xdriver::ExitStatus status = CloseAndWait();
    EXPECT_EQ(0, status.code) << Describe(status);
}

// On a Wine desktop the size of a small laptop's screen, as a player's Windows may be, the game opens at the size
// that screen gives it (620 x 620 inside the frame Wine draws), wholly on the desktop, its play area whole and round.
TEST_F(WindowsZip, OnASmallDesktopOpensSizedForItAndWhollyOnIt)
{
    if (WineMajor() == 0)
        GTEST_SKIP() << "the launcher (" << Launcher() << ") is not Wine: no desktop of a chosen size to open on";
    ASSERT_NO_FATAL_FAILURE(Unpack());
    // A desktop of its own, which ends when its last program does, in a Wine prefix of its own: the desktop's size
    // stays in the prefix's display settings, where every later program would take it for the screen's.
    const std::string desktopName = "Pelmora-" + Dir().filename().string();
    const TempDir prefix;
    process = std::make_unique<xdriver::Process>(
        "/usr/bin/env", std::vector<std::string>{"WINEPREFIX=" + prefix.Path().string(), Launcher(), "explorer",
                                        "/desktop=" + desktopName + ",1280x720", "game.exe"},
        Dir().string(), (Dir() / "stdout.txt").string(), (Dir() / "stderr.txt").string());
    const auto running = [this] { return process->Running(); };
    // Wine makes the new prefix first.
    const xdriver::WindowId desktop = x.WaitForWindow(desktopName + " - Wine desktop", prefixTimeout, running);
    window = x.WaitForWindow(game.title, windowTimeout, running);

    const xdriver::Geometry room = x.ClientGeometry(desktop);
    ASSERT_EQ(1280, room.width);
    ASSERT_EQ(720, room.height);
    xdriver::Geometry framed = {}, client = {};
    xdriver::WindowId inner = window;
    std::string fault = "never drawn";
    const bool shown = xdriver::PollUntil(
        [&] {
            framed = x.ClientGeometry(window);
            inner = x.InnerWindow(window);
            client = x.ClientGeometry(inner);
            if (client.width != 620 || client.height != 620)
                return false;
            fault = LetterboxFault(x.Capture(inner));
            return fault.empty();
        },
        windowTimeout);
    EXPECT_TRUE(shown) << fault << "; the client area is " << client.width << "x" << client.height;
    EXPECT_TRUE(framed.x >= room.x && framed.y >= room.y && framed.x + framed.width <= room.x + room.width &&
                framed.y + framed.height <= room.y + room.height)
        << "the window with Wine's frame, " << framed.width << "x" << framed.height << " at (" << framed.x - room.x
        << ", " << framed.y - room.y << "), is partly off the 1280 x 720 desktop";

    x.RequestClose(window);
    const xdriver::ExitStatus status = process->Wait(exitTimeout);
    EXPECT_EQ(0, status.code) << "the desktop's end: " << Describe(status);
}

}  // namespace
}  // namespace e2e
