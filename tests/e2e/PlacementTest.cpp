// PlacementTest.cpp -- where each program's window opens on screens of the sizes players have, from a small laptop's
// to 4K: the game's sized for the screen, the demo's at its own size, each whole on the screen with its window
// manager's frame, centred; the game's play area whole and its circles round
#include "Harness.h"
#include "Scene.h"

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

// Where the window's client area belongs on bare X: centred. Nothing else moves it there, so it is exactly here.
xdriver::Geometry Expected(const Case& row)
{
    return {(row.screen.width - row.windowWidth) / 2, (row.screen.height - row.windowHeight) / 2, row.windowWidth,
            row.windowHeight};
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
    const xdriver::DesktopKind kind = DesktopUnderTest();
    const SfmlVersion sfml = ProgramsSfml();
    // SFML 2.6 centres a new window itself; 2.5 and 3.0 create it elsewhere, and the programs move it after.
    const bool createdOffCentre = (sfml.major == 2 && sfml.minor < 6) || (sfml.major == 3 && sfml.minor == 0);
    if (createdOffCentre && kind == xdriver::DesktopKind::weston)
        GTEST_SKIP() << "weston's X window manager keeps a window where it was created, and puts it back there when "
                        "it is moved or shown again: SFML " << sfml.major << "." << sfml.minor << " creates it off "
                        "the centre (2.5 by the screen's width on both axes, 3.0 by the screen's size less half the "
                        "window's), and the programs can only move it after";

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
        // then moves it where the program asks. Once on the screen it stays there, frame and all, frame after frame.
        xdriver::Geometry frame = {};
        const auto whollyOn = [&] {
            client = x->ClientGeometry(window);
            frame = x->FrameGeometry(window);
            return WhollyOn(client, row.screen) && WhollyOn(frame, row.screen);
        };
        const bool placed = xdriver::PollUntil(whollyOn, windowTimeout);
        ASSERT_TRUE(placed) << ToString(client) << " in a frame " << ToString(frame) << ", partly off the screen";
        for (int repaint = 0; repaint < framesOnScreen; ++repaint) {
            ASSERT_TRUE(whollyOn()) << ToString(client) << " in a frame " << ToString(frame)
                                    << ", moved partly off the screen " << repaint << " frames after it showed";
            x->WaitForRepaint(window, frameTimeout);
        }
    }
    EXPECT_EQ(row.windowWidth, client.width);
    EXPECT_EQ(row.windowHeight, client.height);
    EXPECT_TRUE(WhollyOn(client, row.screen)) << ToString(client);
    if (row.program.name == game.name) {
        std::string fault;
        const bool whole = xdriver::PollUntil(
            [&] {
                fault = LetterboxFault(x->Capture(window));
                return fault.empty();
            },
            frameTimeout);
        EXPECT_TRUE(whole) << fault;
    }
    EXPECT_TRUE(program->Running());
}

// Common desktop screens, where the game opens at its own size, and those where it opens smaller or larger: a
// laptop's, the Steam Deck's, a 1920 x 1080 laptop's at 150 % (as X11 programs see it), an old one smaller than the
// game both ways, and 4K.
const Case gameCases[] = {
    {game, 800, 800, {1920, 1080}}, {game, 800, 800, {1280, 1024}}, {game, 668, 668, {1366, 768}},
    {game, 700, 700, {1280, 800}},  {game, 620, 620, {1280, 720}},  {game, 380, 380, {640, 480}},
    {game, 1600, 1600, {3840, 2160}},
};

std::vector<Case> Cases()
{
    std::vector<Case> cases(std::begin(gameCases), std::end(gameCases));
    for (const Case& row : gameCases)
        cases.push_back({demo, 200, 200, row.screen});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, Placement, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.program.name + "_" + std::to_string(info.param.screen.width) + "x" +
                                    std::to_string(info.param.screen.height);
                         });

}  // namespace
}  // namespace e2e
