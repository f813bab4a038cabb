#pragma once

// Registers every window of the program with the form registry: the core's, the dialogs', the pick
// lists, the cards, their modules, the checks, the export and import, the prints. The executable
// runs it at start-up; a test that walks the whole program runs the same.
void registraFinestre();
