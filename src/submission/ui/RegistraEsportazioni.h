#pragma once

// Registers the export dialog and the list of exports over their stand-ins.
void registraEsportazioni();
