// Modifier: the one modifier a key press is named with.
//
// Of the modifier groups held, only the highest counts: Meta (the GUI key on SDL 2) over Alt
// over Shift over Ctrl, so Ctrl and Shift held together give `shift`. Key names in
// keyconfig.txt carry it as a prefix ("Ctrl-", "Shift-", "Alt-", "Meta-"); states receive it
// with every key press. The values are the modifier codes 0 to 4.
#pragma once

enum class Modifier { none = 0, ctrl = 1, shift = 2, alt = 3, meta = 4 };
