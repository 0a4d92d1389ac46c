#pragma once

#include "tests/support/helpers.hpp"

#include <gtest/gtest.h>

namespace tessolin::testing {

// True when a display can be used (on X11 one that can be opened, on Windows
// a desktop that gives windows). Drawing into a render texture needs one, and
// SFML aborts or crashes the process without it.
bool displayAvailable();

// For tests that draw: skips them without a display, or fails them when the
// test run promised one (TESSOLIN_REQUIRE_DISPLAY is set by scripts/test).
#define TESSOLIN_NEED_DISPLAY()                                                         \
    do {                                                                                \
        if (!::tessolin::testing::displayAvailable()) {                                 \
            if (::tessolin::testing::displayRequired()) FAIL() << "no X display";       \
            GTEST_SKIP() << "no X display; run the tests under xvfb-run";               \
        }                                                                               \
    } while (false)

bool displayRequired();

}  // namespace tessolin::testing
