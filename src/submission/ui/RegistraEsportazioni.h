#pragma once

// Registers the export dialog, the list of exports and the import dialog over their stand-ins, and
// gives the check runs their trial of the submission file's writer.
void registraEsportazioni();
