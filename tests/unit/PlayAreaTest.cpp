// PlayAreaTest.cpp -- the window's start size on the screens players have, and where the play area stands in a
// window of any shape
#include "PlayArea.h"

#include <gtest/gtest.h>

namespace {

// The play area's size in pixels, used by every case below that gives no area of its own.
const sf::Vector2u game(800, 800);

// One row of the start-size table: a label for SCOPED_TRACE, the desktop size as reported, and the
// window StartSize should return.
struct Screen {
    const char* what;
    sf::Vector2u desktop;
    sf::Vector2u window;
};

TEST(StartSize, FromTheScreen)
{
    // The expected sizes keep 100 pixels of the desktop's short side free and take the largest
    // whole multiple of 800 that fits, shrinking below one multiple only: 2160 leaves 2060, so 4K
    // gets 1600; 768 leaves 668. A desktop of 100 or less gets the area's own size.
    const Screen screens[] = {
        {"1080p: room to spare", {1920, 1080}, {800, 800}},
        {"5:4", {1280, 1024}, {800, 800}},
        {"900 high: exactly the room", {1600, 900}, {800, 800}},
        {"1440p: not room for twice", {2560, 1440}, {800, 800}},
        {"laptop", {1366, 768}, {668, 668}},
        {"Steam Deck", {1280, 800}, {700, 700}},
        {"1080p at 150 %", {1280, 720}, {620, 620}},
        {"one pixel short of the room", {1600, 899}, {799, 799}},
        {"VGA", {640, 480}, {380, 380}},
        {"4K: twice", {3840, 2160}, {1600, 1600}},
        {"5K: three times", {5120, 2880}, {2400, 2400}},
        {"8K: five times", {7680, 4320}, {4000, 4000}},
        {"portrait 1080p", {1080, 1920}, {800, 800}},
        {"portrait laptop", {768, 1366}, {668, 668}},
        {"no desktop reported", {0, 0}, {800, 800}},
        {"smaller than the room", {100, 100}, {800, 800}},
        {"one pixel beyond the room", {101, 101}, {1, 1}},
    };
    for (const Screen& screen : screens) {
        // Names the failing row, which the loop would otherwise hide.
        SCOPED_TRACE(screen.what);
        EXPECT_EQ(screen.window, StartSize(game, screen.desktop));
    }
}

// A play area of another shape keeps it, whichever axis is short.
TEST(StartSize, KeepsTheShapeOfTheArea)
{
    // 700 x 1000 leaves 600 x 900, so the width limits and 800 x 400 scales by 0.75.
    EXPECT_EQ(sf::Vector2u(600, 300), StartSize({800, 400}, {700, 1000}));
    EXPECT_EQ(sf::Vector2u(300, 600), StartSize({400, 800}, {1000, 700}));
    // 1820 x 980 holds twice 800 x 400, not three times.
    EXPECT_EQ(sf::Vector2u(1600, 800), StartSize({800, 400}, {1920, 1080}));
}

struct Window {
    const char* what;
    sf::Vector2u size;
    float left, top, width, height;  // the viewport, in fractions of the window
};

TEST(Letterbox, LargestCentredSquareOnWholePixels)
{
    // Margins split in whole pixels, the odd one to the right: 800 x 731 leaves 69 across, so 34
    // go left. An empty window keeps the full viewport.
    const Window windows[] = {
        {"the play area's own size: the whole window", {800, 800}, 0, 0, 1, 1},
        {"twice", {1600, 1600}, 0, 0, 1, 1},
        {"wide: bars beside", {1000, 800}, 0.1f, 0, 0.8f, 1},
        {"tall: bars above and below", {800, 1000}, 0, 0.1f, 1, 0.8f},
        {"an odd margin goes to the right", {801, 800}, 0, 0, 800.0f / 801, 1},
        {"shrunk below a title bar", {800, 731}, 34.0f / 800, 0, 731.0f / 800, 1},
        {"maximized on 1080p", {1920, 1080}, 420.0f / 1920, 0, 1080.0f / 1920, 1},
        {"one pixel", {1, 1}, 0, 0, 1, 1},
        {"no size", {0, 0}, 0, 0, 1, 1},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.what);
        const sf::FloatRect viewport = Letterbox(game, window.size);
        // Exact float equality, with no tolerance.
        EXPECT_EQ(SfmlCompat::Rect(window.left, window.top, window.width, window.height), viewport);
    }
}

}  // namespace
