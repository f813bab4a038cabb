#pragma once

// Registers the export dialog, the list of exports and the import dialog over their stand-ins.
void registraEsportazioni();
