// PlacementTest.cpp -- where each program's window opens on screens of the sizes players have: whole on the
// screen, centred, and on a screen smaller than the window with its top-left corner on it
#include "Harness.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace e2e {
namespace {

struct Screen {
    int width, height;
};

struct Case {
    Program program;
    int windowWidth, windowHeight;
    Screen screen;
};

void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.program.name << " on " << row.screen.width << "x" << row.screen.height;
}

std::string ToString(const xdriver::Geometry& area)
{
    std::ostringstream text;
    text << area.width << "x" << area.height << " at (" << area.x << ", " << area.y << ")";
    return text.str();
}

// Where the window's client area belongs on bare X: centred, and on a screen too small for it, against the
// top or left edge. Nothing else moves it there, so it is exactly here.
xdriver::Geometry Expected(const Case& row)
{
    const int x = (row.screen.width - row.windowWidth) / 2, y = (row.screen.height - row.windowHeight) / 2;
    return {std::max(x, 0), std::max(y, 0), row.windowWidth, row.windowHeight};
}

// Frames a window manager has to finish placing a window in: it does so in a few.
const int framesOnScreen = 30;

bool WhollyOn(const xdriver::Geometry& area, const Screen& screen)
{
    return area.x >= 0 && area.y >= 0 && area.x + area.width <= screen.width && area.y + area.height <= screen.height;
}

// Each case on a desktop of its own with a screen of the case's size.
class Placement : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (xdriver::SharedDisplayRequested())
            GTEST_SKIP() << "the X server is shared with a launcher's desktop (PELMORA_SHARED_DISPLAY): there is "
                            "no screen of the size this case needs";
        const Case& row = GetParam();
        desktop = std::make_unique<xdriver::Desktop>(DesktopUnderTest(), row.screen.width, row.screen.height);
        if (const char* display = std::getenv("DISPLAY"))
            previousDisplay = display;
        setenv("DISPLAY", desktop->Display().c_str(), 1);
        x = std::make_unique<xdriver::Driver>();
    }

    void TearDown() override
    {
        program.reset();
        x.reset();
        if (desktop)
            setenv("DISPLAY", previousDisplay.c_str(), 1);
        desktop.reset();
    }

    // Starts the program and waits until its window shows; the program may still move it.
    xdriver::WindowId Open()
    {
        std::filesystem::copy_file(stagedFont, dir.Path() / "arial.ttf");
        program = Launch(GetParam().program.path, {}, dir.Path());
        return x->WaitForWindow(GetParam().program.title, windowTimeout, [this] { return program->Running(); });
    }

    std::unique_ptr<xdriver::Desktop> desktop;
    std::string previousDisplay;
    std::unique_ptr<xdriver::Driver> x;
    TempDir dir;
    std::unique_ptr<xdriver::Process> program;
};

TEST_P(Placement, WindowOpensWhollyOnTheScreenCentred)
{
    const Case& row = GetParam();
    const bool fits = row.windowWidth <= row.screen.width && row.windowHeight <= row.screen.height;
    const xdriver::DesktopKind kind = DesktopUnderTest();
    if (kind != xdriver::DesktopKind::none && !fits)
        GTEST_SKIP() << "the window is larger than the screen, and where it then goes is up to the window manager ("
                     << NameOf(kind) << ")";
    // SFML 2.6 centres a new window itself; on every other version the programs move it there once it is made.
    const SfmlVersion sfml = ProgramsSfml();
    const bool libraryCentres = sfml.major == 2 && sfml.minor >= 6;
    const bool createdOffScreen = (sfml.major == 2 && sfml.minor < 6) || (sfml.major == 3 && sfml.minor == 0);
    if (createdOffScreen && kind == xdriver::DesktopKind::weston) {
        GTEST_SKIP() << "weston's X window manager puts a window where it was created and ignores later moves: "
                        "SFML " << sfml.major << "." << sfml.minor << " creates it partly off a screen of this size, "
                        "and the programs can only move it after";
    } else if (libraryCentres && kind == xdriver::DesktopKind::none && !fits) {
        GTEST_SKIP() << "SFML " << sfml.major << "." << sfml.minor
                     << " places the window itself, centred even where that puts its top-left corner off a screen "
                        "smaller than the window, and the programs keep its placement: they mend only SFML 2.5's";
    }

    const xdriver::WindowId window = Open();
    xdriver::Geometry client = {};
    if (kind == xdriver::DesktopKind::none) {
        // The library maps the window where it first puts it, and the program may move it right after.
        const xdriver::Geometry expected = Expected(row);
        const bool placed = xdriver::PollUntil(
            [&] {
                client = x->ClientGeometry(window);
                return client.x == expected.x && client.y == expected.y;
            },
            windowTimeout);
        EXPECT_TRUE(placed) << ToString(client) << " instead of " << ToString(expected);
    } else {
        // The window manager frames it, shows it for a moment where it likes (weston at the top-left corner), and
        // then moves it where the program asks. Once on the screen it stays there, frame after frame.
        const bool placed = xdriver::PollUntil(
            [&] {
                client = x->ClientGeometry(window);
                return WhollyOn(client, row.screen);
            },
            windowTimeout);
        ASSERT_TRUE(placed) << ToString(client) << ", partly off the screen";
        for (int frame = 0; frame < framesOnScreen; ++frame) {
            client = x->ClientGeometry(window);
            ASSERT_TRUE(WhollyOn(client, row.screen)) << ToString(client) << ", moved partly off the screen "
                                                      << frame << " frames after it showed";
            x->WaitForRepaint(window, frameTimeout);
        }
    }
    EXPECT_EQ(row.windowWidth, client.width);
    EXPECT_EQ(row.windowHeight, client.height);
    EXPECT_EQ(fits, WhollyOn(client, row.screen)) << ToString(client);
    EXPECT_TRUE(program->Running());
}

// Common desktop screens, a laptop's shorter than the game, and one smaller than the game both ways.
const Screen screens[] = {{1920, 1080}, {1280, 1024}, {1366, 768}, {640, 480}};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Screen& screen : screens) {
        cases.push_back({game, 800, 800, screen});
        cases.push_back({demo, 200, 200, screen});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, Placement, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.program.name + "_" + std::to_string(info.param.screen.width) + "x" +
                                    std::to_string(info.param.screen.height);
                         });

}  // namespace
}  // namespace e2e
