#include "render/cell_readout.hpp"

#include "world/world.hpp"

#include <iomanip>
#include <locale>
#include <sstream>

namespace tessolin {

std::string formatTemperature(float temperature) {
    // The classic locale has "." as its decimal point whatever locale the
    // process runs in; the float widens to a double exactly, so the two
    // decimals are rounded from the temperature's own value.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << temperature;
    return text.str();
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
