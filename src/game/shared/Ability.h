// Ability: the editing power the player holds, granted by the kind of pickup last collected.
//
// The values are the pickup kinds (0, 1, 2) and -1 for no ability; they index the per-kind
// tables of icons, icon places and key hints.
#pragma once

#include <cstddef>

enum class Ability : int {
    none = -1,
    clipboard = 0,  // Ctrl+C copies the player's bullets in flight, Ctrl+V pastes them
    undo = 1,       // Ctrl+Z restores the opening arrangement around the player
    selectAll = 2,  // Ctrl+A selects every enemy and mine, Delete or Backspace destroys them
};

// Number of abilities a pickup can grant.
inline constexpr std::size_t abilityKinds = 3;

// The position of a granted ability in the per-kind tables; not for Ability::none.
constexpr std::size_t abilityIndex(Ability ability) {
    return static_cast<std::size_t>(ability);
}
