// DesktopTest.cpp -- the game under what a desktop does to its window: the focus taken away while a key is held,
// minimizing and restoring, resizing, maximizing, fullscreen on F11, and closing it from the window manager
#include "Harness.h"
#include "Scene.h"

#include <sstream>

namespace e2e {
namespace {

using xdriver::Box;
using xdriver::Image;

// Pixels between the player and the left wall, as PlayerTest counts them.
const int atWall = 5;
const int nearWall = 30;
// Far enough from its start (350) that it meets the wall fast, and bounces off it at a speed that carries it
// well away, a pixel a frame or more, once nothing steers it back.
const int underWay = 250;
// Where captures are slow (the sanitizers) it may be seen under way only once at the wall, where it bounces off at
// a fifth of a pixel a frame or so: seconds to clear nearWall.
const std::chrono::milliseconds awayTimeout = xdriver::Limit(30s);

class OnADesktop : public ProgramTest {
protected:
    void SetUp() override
    {
        LinkFont();
        Open(game);
    }

    // Waits for a frame whose player satisfies the condition; the last player seen, for the message.
    bool WaitForPlayer(const std::function<bool(const Box&)>& condition, std::optional<Box>& player,
                       std::chrono::milliseconds timeout = frameTimeout)
    {
        return WaitForFrame(
            [&](const Image& frame) {
                player = PlayerIn(frame);
                return player && condition(*player);
            },
            timeout);
    }

    // Presses F11, for which the library makes the game's window anew, and follows the game to the new one.
    void PressF11()
    {
        GiveFocus(window);
        x.PressKey("F11");
        x.ReleaseKey("F11");
        const xdriver::WindowId before = window;
        ASSERT_TRUE(xdriver::PollUntil(
            [&] {
                window = x.FindWindow(game.title).value_or(before);
                return window != before;
            },
            windowTimeout))
            << "no new window after F11";
    }
};

// A held key steers only while the game has the focus: taken away, the player coasts off the wall it was pushed
// against; given back, a press steers it there again.
TEST_F(OnADesktop, HeldKeyStopsSteeringWhenTheFocusMovesAwayAndSteersAgainWhenItComesBack)
{
    if (const std::string why = NoKeyboardReason(); !why.empty())
        GTEST_SKIP() << why;
    if (!Launcher().empty())
        GTEST_SKIP() << "programs under a launcher (" << Launcher() << ") get the keyboard focus by its rules, not by "
                        "X's: with a second one open, keys sent to the game's window do not reach it";
    // Another program's window to take the focus.
    const TempDir otherDir;
    const std::unique_ptr<xdriver::Process> other = Launch(demo.path, {}, otherDir.Path());
    const xdriver::WindowId otherWindow =
        x.WaitForWindow(demo.title, windowTimeout, [&] { return other->Running(); });
    // The library takes the focus for a new window once it is mapped, before its first frame: until that frame,
    // the focus given to the game below may yet be taken from it.
    x.BringIntoView(otherWindow);
    x.WaitForRepaint(otherWindow, frameTimeout);

    GiveFocus(window);
    x.PressKey("Left");
    std::optional<Box> player;
    ASSERT_TRUE(WaitForPlayer([](const Box& box) { return box.left <= underWay; }, player))
        << "the player never set off; left edge at " << (player ? player->left : -1);

    GiveFocus(otherWindow);
    // It reaches the wall on what speed it has and bounces, too briefly to be sure to see; with nothing steering it
    // back it then moves right, away from the wall, which a held Left allows only within nearWall of it.
    std::optional<int> lastLeft;
    ASSERT_TRUE(WaitForPlayer(
        [&](const Box& box) {
            const bool away = lastLeft && box.left > *lastLeft && box.left > nearWall;
            lastLeft = box.left;
            return away;
        },
        player, awayTimeout))
        << "never moved away from the wall: still steered by a key held for another window; left edge at "
        << (player ? player->left : -1);

    GiveFocus(window);
    x.ReleaseKey("Left");
    x.PressKey("Left");
    ASSERT_TRUE(WaitForPlayer([](const Box& box) { return box.left <= atWall; }, player))
        << "a new press did not steer it back to the wall; left edge at " << (player ? player->left : -1);
    x.ReleaseKey("Left");
    EXPECT_TRUE(process->Running());
    EXPECT_TRUE(other->Running());
}

// Minimized, the game goes on; restored, it draws again, further on; closed while minimized, it ends with 0.
TEST_F(OnADesktop, MinimizedGoesOnAndRestoredDrawsAgain)
{
    const std::string manager = x.WindowManager();
    if (manager.empty())
        GTEST_SKIP() << "bare X has no window manager to minimize a window (PELMORA_DESKTOP=openbox, mutter or kwin "
                        "has one)";
    if (DesktopUnderTest() == xdriver::DesktopKind::weston)
        GTEST_SKIP() << "weston's X window manager (" << manager << ") has no minimized state for X windows: it "
                        "leaves a WM_CHANGE_STATE request unanswered";

    // Where the enemies are, told apart by their top-left corners.
    auto corners = [](const Image& frame) {
        std::vector<std::pair<int, int>> where;
        for (const Box& enemy : WholeEnemiesIn(frame))
            where.emplace_back(enemy.left, enemy.top);
        return where;
    };
    std::vector<std::pair<int, int>> before;
    ASSERT_TRUE(WaitForFrame([&](const Image& frame) {
        before = corners(frame);
        return !before.empty();
    })) << "no enemy in sight";
    x.Minimize(window);
    ASSERT_TRUE(xdriver::PollUntil([&] { return x.IsMinimized(window); }, windowTimeout)) << "never minimized";
    ASSERT_TRUE(process->Running()) << "ended when minimized";

    x.Restore(window);
    ASSERT_TRUE(xdriver::PollUntil([&] { return !x.IsMinimized(window) && x.IsShown(window); }, windowTimeout))
        << "never restored";
    x.BringIntoView(window);
    // Shown again, the window is blank until the game draws into it: a frame with the player, and the enemies
    // moved on from where they were before.
    std::vector<std::pair<int, int>> after;
    ASSERT_TRUE(WaitForFrame([&](const Image& frame) {
        after = corners(frame);
        return PlayerIn(frame) && after != before;
    })) << "no new frame of the game since it was restored";
    EXPECT_TRUE(PlayerIn(x.WaitForRepaint(window, frameTimeout))) << "a later frame without the player";
    ASSERT_TRUE(process->Running());

    x.Minimize(window);
    ASSERT_TRUE(xdriver::PollUntil([&] { return x.IsMinimized(window); }, windowTimeout)) << "never minimized again";
    const xdriver::ExitStatus status = CloseAndWait();
    EXPECT_EQ(0, status.code) << "closed while minimized: " << Describe(status);
}

std::string ToString(const xdriver::Geometry& area)
{
    std::ostringstream text;
    text << area.width << "x" << area.height << " at (" << area.x << ", " << area.y << ")";
    return text.str();
}

// Resized by another program or the window manager: at each size the play area stays square, whole and centred,
// its circles round, with black bars beside or below it.
TEST_F(OnADesktop, ResizedThePlayAreaStaysSquareAndWhole)
{
    if (WineMajor() >= 10)
        GTEST_SKIP() << "Wine 10 does not follow a resize of its window by another X client when there is no window "
                        "manager: its OpenGL child window keeps the old size (see the robustness tests' Resized)";
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1000, 700}, {500, 900}, {801, 799}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << "resized to " << size.width << "x" << size.height);
        x.Resize(window, size.width, size.height);
        std::string fault;
        EXPECT_TRUE(WaitForLetterbox(size.width, size.height, fault)) << fault;
    }
    EXPECT_TRUE(process->Running());
}

// Maximized by the window manager, likewise.
TEST_F(OnADesktop, MaximizedThePlayAreaStaysSquareAndWhole)
{
    const std::string manager = x.WindowManager();
    if (manager.empty())
        GTEST_SKIP() << "bare X has no window manager to maximize a window";
    const xdriver::Geometry before = x.ClientGeometry(window);
    x.Maximize(window);
    xdriver::Geometry client = before;
    ASSERT_TRUE(xdriver::PollUntil(
        [&] {
            client = x.ClientGeometry(window);
            return client.width > before.width && client.height > before.height;
        },
        windowTimeout))
        << "never maximized: the window is " << ToString(client) << " (" << manager << ")";
    std::string fault;
    EXPECT_TRUE(WaitForLetterbox(client.width, client.height, fault)) << fault;
    EXPECT_TRUE(process->Running());
}

// F11 makes the game fullscreen on the whole screen, the play area centred in it, and F11 again brings back the
// window it had. The library makes a new window for each.
TEST_F(OnADesktop, F11GoesFullscreenAndBack)
{
    if (const std::string why = NoKeyboardReason(); !why.empty())
        GTEST_SKIP() << why;
    const xdriver::Geometry screen = x.ScreenGeometry();
    const xdriver::Geometry windowed = x.ClientGeometry(window);
    struct Step {
        const char* what;
        int width, height;
    };
    const Step steps[] = {{"fullscreen", screen.width, screen.height}, {"back", windowed.width, windowed.height}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(PressF11());
        std::string fault;
        EXPECT_TRUE(WaitForLetterbox(step.width, step.height, fault))
            << fault << "; the window is " << ToString(x.ClientGeometry(window));
    }
    EXPECT_TRUE(process->Running());
    const xdriver::ExitStatus status = CloseAndWait();
    EXPECT_EQ(0, status.code) << Describe(status);
}

// Closed while fullscreen, the game ends as from its window.
TEST_F(OnADesktop, ClosedWhileFullscreenExitsWithZero)
{
    if (const std::string why = NoKeyboardReason(); !why.empty())
        GTEST_SKIP() << why;
    const xdriver::Geometry screen = x.ScreenGeometry();
    ASSERT_NO_FATAL_FAILURE(PressF11());
    std::string fault;
    ASSERT_TRUE(WaitForLetterbox(screen.width, screen.height, fault)) << "never fullscreen: " << fault;
    const xdriver::ExitStatus status = CloseAndWait();
    EXPECT_EQ(0, status.code) << Describe(status);
    EXPECT_EQ("", Stdout());
}

// The window manager's own close: Alt+F4, which openbox, mutter and KWin each turn into the same request as their
// close button.
TEST_F(OnADesktop, AltF4ClosesTheGameWithStatusZero)
{
    const xdriver::DesktopKind kind = DesktopUnderTest();
    if (kind != xdriver::DesktopKind::openbox && kind != xdriver::DesktopKind::mutter &&
        kind != xdriver::DesktopKind::kwin)
        GTEST_SKIP() << "Alt+F4 is the close key of openbox, mutter and KWin (PELMORA_DESKTOP=openbox, mutter or "
                        "kwin); here it is "
                     << NameOf(kind);
    GiveFocus(window);
    x.PressKey("Alt_L");
    x.PressKey("F4");
    x.ReleaseKey("F4");
    x.ReleaseKey("Alt_L");
    const xdriver::ExitStatus status = process->Wait(exitTimeout);
    EXPECT_EQ(0, status.code) << Describe(status);
    EXPECT_EQ("", Stdout());
}

}  // namespace
}  // namespace e2e
