// main.cpp -- demo: shows that the graphics library opens a window and draws on this machine
#include "SfmlCompat.h"

#include <SFML/Graphics.hpp>

int main()
{
    sf::RenderWindow window;
    SfmlCompat::Open(window, SfmlCompat::Mode(200, 200, 32), "SFML works!", sf::Style::Default,
                     sf::ContextSettings{0, 0, 0, 1, 1, 0, false});
    sf::CircleShape circle(100.0f, 30);
    circle.setFillColor(sf::Color::Green);
    SfmlCompat::Event event{};

    while (window.isOpen()) {
        // Handle events: only a close request ends the program
        while (SfmlCompat::PollEvent(window, event)) {
            if (SfmlCompat::IsClosed(event))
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
