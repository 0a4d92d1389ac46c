#pragma once

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessolin::testing {

// What a test draws into a target, as a frame draws into the window.
using DrawFunction = std::function<void(sf::RenderTarget&)>;

// Makes the target the given size (as a window is resized, one unit per
// pixel), clears it to `background`, runs `draw` on it and reads the picture
// back. Throws std::runtime_error, which fails the test, when the target
// cannot be made.
sf::Image renderToImage(sf::RenderTexture& target, sf::Vector2u size, sf::Color background,
                        const DrawFunction& draw);

// The same into a target of its own.
sf::Image renderToImage(sf::Vector2u size, sf::Color background, const DrawFunction& draw);

// "(r, g, b, a)", for messages.
std::string colourText(sf::Color colour);

// Succeeds when the colours are equal, and otherwise says both.
::testing::AssertionResult sameColour(sf::Color actual, sf::Color expected);

}  // namespace tessolin::testing
