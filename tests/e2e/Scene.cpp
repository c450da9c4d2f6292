// Scene.cpp -- the game's objects found by their pure colours
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace e2e {

// Reads rows from top to bottom and each row from left to right, with the right and bottom edges
// included, so two calls on the same area can be compared flag by flag. The score area 300 x 70
// gives 21,000 flags.
std::vector<bool> WhiteIn(const xdriver::Image& frame, const xdriver::Box& area)
{
    std::vector<bool> white;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x)
            white.push_back(frame.At(x, y) == xdriver::white);
    }
    return white;
}

std::optional<xdriver::Box> PlayerIn(const xdriver::Image& frame)
{
    return BoundsOf(frame, xdriver::blue);
}

std::vector<xdriver::Box> WholeEnemiesIn(const xdriver::Image& frame)
{
    std::vector<xdriver::Box> whole;
    // Only a blob exactly enemyDiameter (50) tall counts.
    for (const xdriver::Box& blob : BlobsOf(frame, xdriver::red)) {
        // Cut by an edge of the window or by the letters, or torn by a capture between two frames.
        if (blob.Height() == enemyDiameter && !blob.Overlaps(scoreArea))
            whole.push_back(blob);
    }
    return whole;
}

bool EnemyOver(const xdriver::Image& frame, const xdriver::Box& box)
{
    // Any red blob counts as long as it touches the box, whole or cut.
    for (const xdriver::Box& blob : BlobsOf(frame, xdriver::red)) {
        if (blob.Overlaps(box))
            return true;
    }
    return false;
}

xdriver::Box PlayAreaIn(int width, int height)
{
    // For 1366 x 768 the side is 768, left is (1366 - 768) / 2 = 299 and top is 0, giving columns
    // 299 to 1066. For 801 x 800 the left is 1 / 2 = 0, so the spare column is on the right.
    const int side = std::min(width, height);
    const int left = (width - side) / 2, top = (height - side) / 2;
    return {left, top, left + side - 1, top + side - 1};
}

namespace {

std::string ToString(const xdriver::Box& box)
{
    std::ostringstream text;
    text << box.Width() << "x" << box.Height() << " at (" << box.left << ", " << box.top << ")";
    return text.str();
}

}  // namespace

std::string LetterboxFault(const xdriver::Image& frame)
{
    const xdriver::Box area = PlayAreaIn(frame.Width(), frame.Height());
    // The scale is window pixels per scene pixel. A 668-wide play area gives 0.835.
    const double scale = area.Width() / 800.0;
    std::ostringstream fault;
    // Every pixel outside the play area is checked. The first one that is not black ends the
    // check, so the circle and score-line checks only run once the bars are clean.
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            if (!area.Contains(x, y) && frame.At(x, y) != xdriver::black) {
                fault << "the play area is " << ToString(area) << ", yet (" << x << ", " << y << ") beside it is "
                      << xdriver::ToString(frame.At(x, y));
                return fault.str();
            }
        }
    }
    // The player is scene pixels 350 to 449 across and 700 to 799 down; a pixel of the scale, and one more, of
    // give for the rasteriser.
    const double give = std::ceil(scale) + 1;
    const std::optional<xdriver::Box> player = PlayerIn(frame);
    // At scale 0.835 the give is ceil + 1 = 2 and the diameter is 83.5. Width and height must then
    // be 82 to 85 and differ by at most 1.
    const double diameter = 100 * scale;
    if (!player) {
        fault << "no player in the play area " << ToString(area);
    } else if (std::abs(player->Width() - player->Height()) > std::ceil(scale) ||
               std::abs(player->Width() - diameter) > give || std::abs(player->Height() - diameter) > give) {
        fault << "the player is " << ToString(*player) << ", not a circle " << diameter << " across";
    } else if (std::abs(player->bottom - area.bottom) > give || std::abs(player->left - (area.left + 350 * scale)) > give) {
        fault << "the player is " << ToString(*player) << ", not at the middle of the bottom edge of the play area "
              << ToString(area);
    } else {
        // This is the scene's top-left 300 x 70, scaled and truncated. A single pure white pixel
        // in it is enough.
        const xdriver::Box corner = {area.left, area.top, area.left + static_cast<int>(300 * scale),
                                     area.top + static_cast<int>(70 * scale)};
        const std::vector<bool> white = WhiteIn(frame, corner);
        if (std::find(white.begin(), white.end(), true) == white.end())
            fault << "no score line in the play area's top-left corner " << ToString(corner);
    }
    return fault.str();
}

}  // namespace e2e
