#include "tests/support/display.hpp"

#include "app/platform.hpp"

#include <SFML/Window/Context.hpp>

#include <cstdlib>
#include <optional>

namespace tessolin::testing {

// The program's own check, so the tests draw wherever the program would.
bool displayAvailable() {
    static const bool available = !displayProblem().has_value();
    return available;
}

namespace {

// Holds one GL context for the whole run. Without it SFML drops its display
// connection whenever the last texture of a test goes away and opens a new one
// for the next test, and an X server may refuse connections that come that
// fast.
class GlContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (displayAvailable()) context_.emplace();
    }
    void TearDown() override { context_.reset(); }

private:
    std::optional<sf::Context> context_;
};

[[maybe_unused]] const ::testing::Environment* const glContext =
    ::testing::AddGlobalTestEnvironment(new GlContextEnvironment);

}  // namespace

bool displayRequired() { return std::getenv("TESSOLIN_REQUIRE_DISPLAY") != nullptr; }

}  // namespace tessolin::testing
