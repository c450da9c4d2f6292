// main.cpp -- demo: shows that the graphics library opens a window and draws on this machine
#include <SFML/Graphics.hpp>

#include <algorithm>

namespace {

// Mends the library's placement in SFML 2.5, which centres a new window by the screen's width on both axes:
// centred on the desktop as 2.6 does, with the top-left corner kept on a screen smaller than the window.
// Later versions place it right themselves.
void PlaceOnScreen([[maybe_unused]] sf::Window& window)
{
#if SFML_VERSION_MAJOR == 2 && SFML_VERSION_MINOR < 6
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const sf::Vector2i room(static_cast<int>(desktop.width) - static_cast<int>(window.getSize().x),
                            static_cast<int>(desktop.height) - static_cast<int>(window.getSize().y));
    window.setPosition(sf::Vector2i(std::max(room.x / 2, 0), std::max(room.y / 2, 0)));
#endif
}

}  // namespace

int main()
{
    sf::RenderWindow window(sf::VideoMode(200, 200, 32), "SFML works!", sf::Style::Default,
                            sf::ContextSettings(0, 0, 0, 1, 1, 0, false));
    PlaceOnScreen(window);
    sf::CircleShape circle(100.0f, 30);
    circle.setFillColor(sf::Color::Green);
    sf::Event event;

    while (window.isOpen()) {
        // Handle events: only a close request ends the program
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed)
                window.close();
        }
        // Clear the window to opaque black
        window.clear(sf::Color(0, 0, 0, 255));
        // Draw the circle
        window.draw(circle, sf::RenderStates::Default);
        // Display things on screen
        window.display();
    }
    return 0;
}
