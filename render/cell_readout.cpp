#include "render/cell_readout.hpp"

#include "world/world.hpp"

#include <array>
#include <charconv>
#include <system_error>

namespace tessolin {

std::string formatTemperature(float temperature) {
    // to_chars never consults the locale; 16 characters hold "-273.00" to
    // "5000.00" with room to spare, and any finite float fits in 64.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                            temperature, std::chars_format::fixed, 2);
    if (error != std::errc{}) return "?";
    return std::string(buffer.data(), end);
}

std::optional<std::string> inspectorReadout(const World& world, std::int32_t mouseX,
                                            std::int32_t mouseY) {
    const std::int32_t p = world.pitch();
    if (mouseX < 1 || mouseY < 1 || mouseX >= p * world.width || mouseY >= p * world.height) {
        return std::nullopt;
    }
    // The gap pixels right of and below a cell belong to that cell.
    const Cell& cell = world.cells[static_cast<std::size_t>(mouseX / p)]
                                  [static_cast<std::size_t>(mouseY / p)];
    return cell.type + "\nTemp: " + formatTemperature(cell.temperature) + "\nState: " + cell.state;
}

}  // namespace tessolin
