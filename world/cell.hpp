#pragma once

#include <string>

namespace tessolin {

// One grid cell. Elements and states travel as text and compare by exact
// bytes; there are no numeric codes for them.
struct Cell {
    float temperature = 20.0f;  // degrees Celsius, always within [-273, 5000]
    std::string type = "air";   // element name
    std::string state = "special";

    bool operator==(const Cell&) const = default;
};

// Every stored temperature stays within this range.
inline constexpr float minTemperature = -273.0f;
inline constexpr float maxTemperature = 5000.0f;

inline float clampTemperature(float t) {
    if (t < minTemperature) return minTemperature;
    if (t > maxTemperature) return maxTemperature;
    return t;
}

}  // namespace tessolin
