/*
 * Builds the errors for a save that another copy of the program has overtaken, adding the clashes
 * or the stored row's key to what AppError carries.
 */
#include "Conflitto.h"

ConflittoSalvataggio::ConflittoSalvataggio(QVector<Scontro> scontri, QString source)
    : AppError(DbRowChanged, descrizione(), std::move(source)), m_scontri(std::move(scontri))
{}

QString ConflittoSalvataggio::descrizione()
{
    return QStringLiteral("Impossibile individuare la riga per l'aggiornamento. Alcuni valori potrebbero "
                          "essere stati modificati dall'ultima lettura.");
}

// The base is built first, so the message reads tabella before it is moved into m_tabella.
RigaGiaPresente::RigaGiaPresente(QString tabella, qint64 chiave)
    : AppError(DbIntegrity, QStringLiteral("La scheda è già presente in archivio (tabella %1).").arg(tabella),
               QStringLiteral("Recordset")),
      m_tabella(std::move(tabella)), m_chiave(chiave)
{}
