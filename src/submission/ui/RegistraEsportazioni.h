#pragma once

// Registers the export dialog, the list of exports and the import dialog with the form registry, and
// gives the check runs their trial of the submission file's writer.
void registraEsportazioni();
// Only the latter: every check run tries each declaration against the writer of the submission file.
void registraProvaEsportazione();

namespace submission {
struct FieldError;
}
struct ValoreNonEsportabile;
// What the trial found, as the check run reports it: the card, the field as the card shows it, the
// value, or the writer's own fault.
ValoreNonEsportabile valoreNonEsportabile(const submission::FieldError &e);
