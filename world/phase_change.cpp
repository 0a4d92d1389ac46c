#include "step_internal.hpp"

namespace tessolin::detail {

namespace {

enum class Crossing { below, atOrBelow, atOrAbove, above };

// One row per transition: the element changes into newElement with newState
// when its temperature lies on the given side of the threshold.
struct PhaseRule {
    std::string_view element;
    Crossing when;
    float threshold;
    std::string_view newElement;
    std::string_view newState;
};

// An element's rows are tried in table order and the first that holds wins,
// so water boils only when it did not freeze.
constexpr std::array<PhaseRule, 9> phaseRules{{
    {"sand", Crossing::above, 1700.0f, "molten glass", "liquid"},
    {"rock", Crossing::atOrAbove, 1200.0f, "lava", "liquid"},
    {"water", Crossing::atOrBelow, 0.0f, "ice", "solid"},
    {"water", Crossing::atOrAbove, 100.0f, "steam", "gas"},
    {"ice", Crossing::above, 0.0f, "water", "liquid"},
    {"steam", Crossing::below, 100.0f, "water", "liquid"},
    {"lava", Crossing::below, 1000.0f, "rock", "solid"},
    {"molten glass", Crossing::below, 1500.0f, "glass", "solid"},
    {"glass", Crossing::above, 1200.0f, "molten glass", "liquid"},
}};

bool holds(const PhaseRule& rule, float t) {
    switch (rule.when) {
        case Crossing::below: return t < rule.threshold;
        case Crossing::atOrBelow: return t <= rule.threshold;
        case Crossing::atOrAbove: return t >= rule.threshold;
        case Crossing::above: return t > rule.threshold;
    }
    return false;
}

}  // namespace

bool applyPhaseChange(const Cell& visited, Cell& slot) {
    for (const PhaseRule& rule : phaseRules) {
        if (rule.element != visited.type || !holds(rule, visited.temperature)) continue;
        slot.type = rule.newElement;
        slot.state = rule.newState;
        return true;
    }
    return false;
}

}  // namespace tessolin::detail
