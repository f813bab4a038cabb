#pragma once

// Registers the export dialog, the list of exports and the import dialog with the form registry, and
// gives the check runs their trial of the submission file's writer.
void registraEsportazioni();
// Only the latter: every check run tries each declaration against the writer of the submission file.
void registraProvaEsportazione();
