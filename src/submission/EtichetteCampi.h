#pragma once

#include "SubmissionLayout.h"
#include "SubmissionRecord.h"

#include <QString>

namespace submission {

// The field of a value that the file cannot carry, named as the user sees it on the card or module
// that holds it: its label in quotes, and where the card shows one label twice or the value stands
// in a grid, the frame, tab or grid row in brackets ("\"Via\" (Sede legale)", "\"Quantità\"
// (Operazioni di recupero, riga R4)"); a unit cell as the unit of its quantity. The checks' report
// puts it after "del campo".
QString etichettaCampo(const FieldError &e);

// A field of a record read from a file, for the messages of verification and import: its label on
// the card when it has one, then its name in the record ("campo \"N° reg.\" (Certificazione EMAS),
// emasNumb"); `riga` is the record's line, or empty when it is no longer at hand.
QString campoNelFile(const QByteArray &tipo, const FieldSpec &campo, QByteArrayView riga = {});

} // namespace submission
