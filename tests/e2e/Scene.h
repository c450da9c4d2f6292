// Scene.h -- reading the game's frame from its pixels: score line, player, enemies
#pragma once

#include "Image.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Where the score line's letters are drawn, from the top-left corner.
const xdriver::Box scoreArea = {0, 0, 299, 69};
const int enemyDiameter = 50;  // pixels

// The pure white pixels of an area, row by row: the letters' solid parts, whatever is under them.
std::vector<bool> WhiteIn(const xdriver::Image& frame, const xdriver::Box& area);

// The player's box, if any of it shows.
std::optional<xdriver::Box> PlayerIn(const xdriver::Image& frame);

// The enemies wholly visible, top first: whole red circles away from the score line.
std::vector<xdriver::Box> WholeEnemiesIn(const xdriver::Image& frame);

// Some enemy's red is drawn over the box (it is caught that frame) and may hide part of it.
bool EnemyOver(const xdriver::Image& frame, const xdriver::Box& box);

// Where the game's 800 x 800 play area shows in a window of this size: the largest square that fits, centred, on
// whole pixels (an odd pixel to spare goes right or below). The rest of the window is black bars.
xdriver::Box PlayAreaIn(int width, int height);

// What is wrong with how a frame of the game shows its play area, or "" if nothing: anything but black in the bars;
// the player's circle not whole, not round, not of its size at the play area's scale, or not resting on the play
// area's bottom edge; no score line in the play area's top-left corner. The player must not be steered before.
std::string LetterboxFault(const xdriver::Image& frame);

}  // namespace e2e
