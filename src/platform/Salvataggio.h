#pragma once

// What a save did, the one answer of every save of a card, module or dialog: the shown data were
// written, or nothing was (a check refused them, or the database refused the write; the window has
// said why and keeps what was typed, so the user can correct it and save again).
enum class Salvataggio { Salvato, Rifiutato };
