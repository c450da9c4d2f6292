// SfmlCompat.h -- the calls that SFML 2 (2.5.1 on) and SFML 3 spell differently, spelled once for both
//
// Everything else the programs use is the same in both, and is written as SFML itself: this file holds only what
// is not, and what SFML 3 does that SFML 2 did not (raw mouse motion as an event, a window placed off the
// centre). With SFML 2.6 each function is the library's own call.
#pragma once

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace SfmlCompat {

#if SFML_VERSION_MAJOR >= 3
// SFML 3's events have no empty state: the record holds nothing until the first event is polled.
using Event = std::optional<sf::Event>;
#else
// Value-initialised, it holds no event that means anything to the programs.
using Event = sf::Event;
#endif

// Takes the next event of the window's queue into the record; false, the record untouched, once the queue is
// empty. SFML 3 also reports raw mouse motion, anywhere on the screen and from every device: SFML 2 has no such
// event, and the game steers by the last event its window saw, so raw motion is passed over here.
inline bool PollEvent(sf::Window& window, Event& event)
{
#if SFML_VERSION_MAJOR >= 3
    while (std::optional<sf::Event> polled = window.pollEvent()) {
        if (polled->is<sf::Event::MouseMovedRaw>())
            continue;
        event = polled;
        return true;
    }
    return false;
#else
    return window.pollEvent(event);
#endif
}

// A request to close the window (its close button, or the window manager's close).
inline bool IsClosed(const Event& event)
{
#if SFML_VERSION_MAJOR >= 3
    return event && event->is<sf::Event::Closed>();
#else
    return event.type == sf::Event::Closed;
#endif
}

// A press of this key.
inline bool IsKeyPress(const Event& event, sf::Keyboard::Key key)
{
#if SFML_VERSION_MAJOR >= 3
    const auto* press = event ? event->getIf<sf::Event::KeyPressed>() : nullptr;
    return press != nullptr && press->code == key;
#else
    return event.type == sf::Event::KeyPressed && event.key.code == key;
#endif
}

// A release of this key.
inline bool IsKeyRelease(const Event& event, sf::Keyboard::Key key)
{
#if SFML_VERSION_MAJOR >= 3
    const auto* release = event ? event->getIf<sf::Event::KeyReleased>() : nullptr;
    return release != nullptr && release->code == key;
#else
    return event.type == sf::Event::KeyReleased && event.key.code == key;
#endif
}

// The window has lost the keyboard focus.
inline bool IsFocusLost(const Event& event)
{
#if SFML_VERSION_MAJOR >= 3
    return event && event->is<sf::Event::FocusLost>();
#else
    return event.type == sf::Event::LostFocus;
#endif
}

// The window has gained the keyboard focus.
inline bool IsFocusGained(const Event& event)
{
#if SFML_VERSION_MAJOR >= 3
    return event && event->is<sf::Event::FocusGained>();
#else
    return event.type == sf::Event::GainedFocus;
#endif
}

// The window has a new size.
inline bool IsResized(const Event& event)
{
#if SFML_VERSION_MAJOR >= 3
    return event && event->is<sf::Event::Resized>();
#else
    return event.type == sf::Event::Resized;
#endif
}

// A video mode of this size and depth.
inline sf::VideoMode Mode(unsigned width, unsigned height, unsigned bitsPerPixel)
{
#if SFML_VERSION_MAJOR >= 3
    return sf::VideoMode({width, height}, bitsPerPixel);
#else
    return sf::VideoMode(width, height, bitsPerPixel);
#endif
}

// The desktop's size, in pixels.
inline sf::Vector2u DesktopSize()
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
#if SFML_VERSION_MAJOR >= 3
    return desktop.size;
#else
    return {desktop.width, desktop.height};
#endif
}

// Centres a new window on the desktop as SFML 2.6 does, keeping its top-left corner on a screen smaller than the
// window. SFML 2.5 centres it by the screen's width on both axes, 3.0 puts it at the screen's size less half the
// window's, nearly off the screen, and 3.1 leaves it in the top-left corner: with these the programs place it
// themselves. 2.6 places it right, and is left to.
inline void PlaceOnScreen([[maybe_unused]] sf::Window& window)
{
#if SFML_VERSION_MAJOR != 2 || SFML_VERSION_MINOR < 6
    const sf::Vector2u desktop = DesktopSize();
    const sf::Vector2u size = window.getSize();
    const int roomX = static_cast<int>(desktop.x) - static_cast<int>(size.x);
    const int roomY = static_cast<int>(desktop.y) - static_cast<int>(size.y);
    window.setPosition(sf::Vector2i(std::max(roomX / 2, 0), std::max(roomY / 2, 0)));
#endif
}

// Opens a window, not full-screen, with these settings and centres it on the desktop.
inline void Open(sf::RenderWindow& window, const sf::VideoMode& mode, const std::string& title, std::uint32_t style,
                 const sf::ContextSettings& settings)
{
#if SFML_VERSION_MAJOR >= 3
    window.create(mode, title, style, sf::State::Windowed, settings);
#else
    window.create(mode, title, style, settings);
#endif
    PlaceOnScreen(window);
}

// Opens a window covering the screen, on the desktop's own video mode so the screen's mode is not changed.
inline void OpenFullscreen(sf::RenderWindow& window, const std::string& title, const sf::ContextSettings& settings)
{
#if SFML_VERSION_MAJOR >= 3
    window.create(sf::VideoMode::getDesktopMode(), title, sf::State::Fullscreen, settings);
#else
    window.create(sf::VideoMode::getDesktopMode(), title, sf::Style::Fullscreen, settings);
#endif
}

// A rectangle from its left, top, width and height.
inline sf::FloatRect Rect(float left, float top, float width, float height)
{
#if SFML_VERSION_MAJOR >= 3
    return {{left, top}, {width, height}};
#else
    return {left, top, width, height};
#endif
}

// Loads a font from a file; false, with the library's reason on its error stream, if it can't.
inline bool LoadFont(sf::Font& font, const std::string& path)
{
#if SFML_VERSION_MAJOR >= 3
    return font.openFromFile(path);
#else
    return font.loadFromFile(path);
#endif
}

// A text drawn with this font; SFML 3 has no text without one.
inline sf::Text MakeText(const sf::Font& font, const std::string& string = "", unsigned characterSize = 30)
{
#if SFML_VERSION_MAJOR >= 3
    return sf::Text(font, string, characterSize);
#else
    return sf::Text(string, font, characterSize);
#endif
}

// Width of a glyph's outline, in pixels: 0 for a glyph with nothing to draw.
inline float GlyphWidth(const sf::Glyph& glyph)
{
#if SFML_VERSION_MAJOR >= 3
    return glyph.bounds.size.x;
#else
    return glyph.bounds.width;
#endif
}

// Sizes a render texture; false if the driver can't make one.
inline bool Resize(sf::RenderTexture& texture, unsigned width, unsigned height)
{
#if SFML_VERSION_MAJOR >= 3
    return texture.resize({width, height});
#else
    return texture.create(width, height);
#endif
}

// Sizes an image, filled with this colour.
inline void Resize(sf::Image& image, unsigned width, unsigned height, sf::Color colour = sf::Color::Black)
{
#if SFML_VERSION_MAJOR >= 3
    image.resize({width, height}, colour);
#else
    image.create(width, height, colour);
#endif
}

inline sf::Color PixelAt(const sf::Image& image, unsigned x, unsigned y)
{
#if SFML_VERSION_MAJOR >= 3
    return image.getPixel({x, y});
#else
    return image.getPixel(x, y);
#endif
}

inline void SetPixel(sf::Image& image, unsigned x, unsigned y, sf::Color colour)
{
#if SFML_VERSION_MAJOR >= 3
    image.setPixel({x, y}, colour);
#else
    image.setPixel(x, y, colour);
#endif
}

// The window's handle in the windowing system (an X window id on Linux).
inline sf::WindowHandle NativeHandle(const sf::Window& window)
{
#if SFML_VERSION_MAJOR >= 3
    return window.getNativeHandle();
#else
    return window.getSystemHandle();
#endif
}

}  // namespace SfmlCompat
