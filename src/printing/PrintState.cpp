/*
 * Defines construction and destruction here, where clsPDFCreator's header is included, as
 * unique_ptr's deleter needs.
 */
#include "PrintState.h"

#include "clsPDFCreator.h"

PrintState::PrintState(Connection *database, const QString &folder, qint32 processingYear,
                       qint32 referenceYear)
    : cnn(database), cartella(folder), annoElaborazione(processingYear), annoDichiarazione(referenceYear)
{}

PrintState::~PrintState() = default;
