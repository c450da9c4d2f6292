// PlayArea.cpp -- the game's window: its start size from the screen, the letterboxed view, fullscreen
#include "PlayArea.h"

#include <algorithm>
#include <utility>

sf::Vector2u StartSize(sf::Vector2u playArea, sf::Vector2u desktop)
{
    if (desktop.x <= desktopRoom || desktop.y <= desktopRoom || playArea.x == 0 || playArea.y == 0)
        return playArea;
    const sf::Vector2u room(desktop.x - desktopRoom, desktop.y - desktopRoom);
    const unsigned times = std::min(room.x / playArea.x, room.y / playArea.y);
    if (times >= 1)
        return {playArea.x * times, playArea.y * times};
    // Smaller than the play area: the axis with less room sets the scale. 64-bit products, so no screen overflows.
    const unsigned long long wideX = static_cast<unsigned long long>(room.x) * playArea.y;
    const unsigned long long wideY = static_cast<unsigned long long>(room.y) * playArea.x;
    if (wideX <= wideY)
        return {room.x, std::max(1u, static_cast<unsigned>(wideX / playArea.x))};
    return {std::max(1u, static_cast<unsigned>(wideY / playArea.y)), room.y};
}

sf::FloatRect Letterbox(sf::Vector2u playArea, sf::Vector2u window)
{
    if (window.x == 0 || window.y == 0 || playArea.x == 0 || playArea.y == 0)
        return SfmlCompat::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    // The same scale on both axes: whichever leaves the play area inside the window.
    const unsigned long long wideX = static_cast<unsigned long long>(window.x) * playArea.y;
    const unsigned long long wideY = static_cast<unsigned long long>(window.y) * playArea.x;
    unsigned width = window.x, height = window.y;
    if (wideX > wideY)
        width = std::max(1u, static_cast<unsigned>(wideY / playArea.y));
    else
        height = std::max(1u, static_cast<unsigned>(wideX / playArea.x));
    const unsigned left = (window.x - width) / 2, top = (window.y - height) / 2;
    const float windowX = static_cast<float>(window.x), windowY = static_cast<float>(window.y);
    return SfmlCompat::Rect(static_cast<float>(left) / windowX, static_cast<float>(top) / windowY,
                            static_cast<float>(width) / windowX, static_cast<float>(height) / windowY);
}

PlayArea::PlayArea(sf::Vector2u size, std::string title, unsigned frameRate)
    : size(size), title(std::move(title)), frameRate(frameRate), windowedSize(size)
{
}

void PlayArea::Open(sf::RenderWindow& window, sf::Vector2u desktop)
{
    windowedSize = StartSize(size, desktop);
    SfmlCompat::Open(window, SfmlCompat::Mode(windowedSize.x, windowedSize.y, 32), title, sf::Style::Default,
                     sf::ContextSettings());
    fullscreen = false;
    window.setFramerateLimit(frameRate);
    Fit(window);
}

void PlayArea::Handle(sf::RenderWindow& window, const SfmlCompat::Event& event)
{
    if (SfmlCompat::IsResized(event)) {
        Fit(window);
    } else if (SfmlCompat::IsKeyPress(event, sf::Keyboard::Key::F11)) {
        fullscreenAsked = fullscreenAsked || !fullscreenKeyDown;
        fullscreenKeyDown = true;
    } else if (SfmlCompat::IsKeyRelease(event, sf::Keyboard::Key::F11) || SfmlCompat::IsFocusLost(event)) {
        // Elsewhere the key's release never reaches the window: the next press here is a new one.
        fullscreenKeyDown = false;
    } else if (SfmlCompat::IsFocusGained(event) && fullscreenKeyDown) {
        // A window made anew misses the release that came before it had the focus: ask the keyboard itself.
        fullscreenKeyDown = sf::Keyboard::isKeyPressed(sf::Keyboard::Key::F11);
    }
}

void PlayArea::AfterEvents(sf::RenderWindow& window)
{
    if (fullscreenAsked && window.isOpen())
        ToggleFullscreen(window);
    fullscreenAsked = false;
}

void PlayArea::ToggleFullscreen(sf::RenderWindow& window)
{
    // The library makes the window anew either way, with its limit and view at their defaults.
    if (fullscreen) {
        SfmlCompat::Open(window, SfmlCompat::Mode(windowedSize.x, windowedSize.y, 32), title, sf::Style::Default,
                         sf::ContextSettings());
        window.setPosition(windowedPosition);
    } else {
        windowedSize = window.getSize();
        windowedPosition = window.getPosition();
        SfmlCompat::OpenFullscreen(window, title, sf::ContextSettings());
    }
    fullscreen = !fullscreen;
    window.setFramerateLimit(frameRate);
    Fit(window);
}

void PlayArea::Fit(sf::RenderWindow& window) const
{
    const sf::Vector2f area(static_cast<float>(size.x), static_cast<float>(size.y));
    sf::View view(sf::Vector2f(area.x / 2.0f, area.y / 2.0f), area);
    view.setViewport(Letterbox(size, window.getSize()));
    window.setView(view);
}
