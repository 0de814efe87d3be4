// InputActions: the names of the actions the game's states handle, as keyconfig.txt binds
// keys and gamepad buttons to them (the default bindings are in GameHooks.cpp).
//
// The ability chords (Ctrl+C, Ctrl+V, Ctrl+Z, Ctrl+A, Delete and Backspace) work by their
// keys as they always have; the edit actions give a gamepad's buttons the same effects.
#pragma once

namespace input_actions {

// Leaves a game for the title, and quits from the title.
inline constexpr const wchar_t* escape = L"Escape";
// What a click does: starts a game on the title, starts another after game over.
inline constexpr const wchar_t* confirm = L"Confirm";
// Pauses a game in play, and lets it go on.
inline constexpr const wchar_t* pause = L"Pause";
// Shows the best game again from the title (the key R does it too).
inline constexpr const wchar_t* replay = L"Replay";
// The ability chords' counterparts: Ctrl+C, Ctrl+V, Ctrl+Z, Ctrl+A and Delete.
inline constexpr const wchar_t* copy = L"Copy";
inline constexpr const wchar_t* paste = L"Paste";
inline constexpr const wchar_t* undo = L"Undo";
inline constexpr const wchar_t* selectAll = L"SelectAll";
inline constexpr const wchar_t* deleteSelection = L"Delete";

}  // namespace input_actions
