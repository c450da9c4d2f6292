// FirstEnemyTest.cpp -- the real game, counted from outside: the first enemy comes into view at the top of the
// window on the very frame its fall from above the window brings it there.
#include "Counted.h"

namespace robustness {
namespace {

// The first enemy is released in frame 1 and updated in that same frame. It starts with its top at y -500 and is
// 50 pixels tall (radius 25). Its first update's pull, for the 1300 pixels from its top to the bottom edge, would
// add millions of pixels a frame to its vertical speed, so the limit of 10 takes over at once, whatever its mass,
// and holds it: after n frames its bottom edge is at -450 + 10 n. In frame 45 that is y 0, the window's top edge,
// which still covers no pixel; in frame 46 it is y 10, and rows 0 to 9 show red.
// Its push, mass and bounciness are random, but they move it only sideways. A push to the right stops at 8 pixels a
// frame, and 46 x 8 = 368 is less than the 375 pixels of room on either side. One to the left has no limit: at
// most 800 / 20 x 0.016 = 0.64 pixels a frame more each frame, so it may meet the left wall from frame 34 on, but
// the frame it crosses leaves it at most 46 x 0.64 = 29.44 pixels beyond the wall, its centre 4.44 beyond, while
// its rows at the top edge are some 39 pixels wide; the bounce brings it back. So the frame that first shows red is
// fixed; where along the top edge it shows is not, and the whole window is searched.
const int lastUnseen = 45;
const int firstSeen = 46;

class FirstEnemy : public CountedTest {
};

TEST_F(FirstEnemy, ComesIntoViewAtTheTopOnFrame46)
{
    LinkFont();
    OpenCounted(e2e::game, {lastUnseen, firstSeen});
    WaitUntilStopped();
    ASSERT_EQ(lastUnseen, Frames());
    if (const std::optional<xdriver::Box> before = xdriver::BoundsOf(Frame(), xdriver::red)) {
        ADD_FAILURE() << "red at " << before->left << "," << before->top << " to " << before->right << ","
                      << before->bottom << " in frame " << lastUnseen;
    }

    Continue();
    WaitUntilStopped();
    ASSERT_EQ(firstSeen, Frames());
    const std::optional<xdriver::Box> seen = xdriver::BoundsOf(Frame(), xdriver::red);
    ASSERT_TRUE(seen) << "no red in frame " << firstSeen;
    EXPECT_EQ(0, seen->top) << "the enemy's lowest rows come in at the top edge";
    EXPECT_LE(seen->bottom, 9) << "its bottom edge is at y 10";
}

}  // namespace
}  // namespace robustness
