// PlayArea.h -- the game's window on any screen: the size it opens at, the play area drawn whole and undistorted
// at whatever size the window has, and fullscreen on F11
#pragma once

#include "SfmlCompat.h"

#include <SFML/Graphics.hpp>

#include <string>

// Pixels a screen keeps for the desktop around the window, on each axis: a panel (Windows' taskbar is 48 pixels
// high, KDE's panel 44, GNOME's top bar 32; Ubuntu's dock stands at the side) and the window's own title bar and
// borders (GNOME's title bar is 37, the others' less). 100 leaves the whole window on the screen on all of them.
const unsigned desktopRoom = 100;

// The window's size on a desktop of this size. Where the play area fits with room for the desktop, its own size or,
// where the screen has room for it, a whole multiple of it, so that a 4K screen shows the game as large as a 1080p
// screen does; elsewhere the largest size of its shape that fits. A desktop too small to tell (none reported, or no
// larger than the room) gets the play area's own size.
sf::Vector2u StartSize(sf::Vector2u playArea, sf::Vector2u desktop);

// Where in a window of this size the play area is drawn, as a view's viewport (fractions of the window): scaled
// uniformly to the largest that fits, centred, on whole pixels. The rest of the window stays the cleared black.
sf::FloatRect Letterbox(sf::Vector2u playArea, sf::Vector2u window);

// The game's window and how it shows the play area. The game itself never sees the window's size: it draws in the
// play area's own pixels, and the view scales them to the window.
class PlayArea {
public:
    PlayArea(sf::Vector2u size, std::string title, unsigned frameRate);

    // Opens the window at its start size for a desktop of this size, centred on it, and fits the play area to it.
    void Open(sf::RenderWindow& window, sf::Vector2u desktop);
    // What an event does to the window: a new size refits the play area, and a press of F11 (not its repeats) asks
    // for fullscreen or back.
    void Handle(sf::RenderWindow& window, const SfmlCompat::Event& event);
    // Once the events of a frame are drained, toggles fullscreen if F11 asked for it. Not sooner: making the window
    // anew drops the events still queued for the old one, among them the key's release.
    void AfterEvents(sf::RenderWindow& window);
    // Fullscreen on the screen's current mode, or back to the window it had before.
    void ToggleFullscreen(sf::RenderWindow& window);
    // Scales the play area into the window's current size.
    void Fit(sf::RenderWindow& window) const;

    sf::Vector2u size;              // the play area, in the game's own pixels
    std::string title;              // every window it opens has this title
    unsigned frameRate;             // and keeps to this frame-rate limit (0: none)
    bool fullscreen = false;
    bool fullscreenAsked = false;    // F11 pressed in the events being drained
    bool fullscreenKeyDown = false;  // F11 held: the system's repeats of it toggle nothing
    sf::Vector2u windowedSize;      // the window to go back to from fullscreen
    sf::Vector2i windowedPosition;
};
