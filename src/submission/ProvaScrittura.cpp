#include "ProvaScrittura.h"

namespace submission {

ProvaScrittura::ProvaScrittura(Connection &cnn) : m_writer(cnn, 0)
{
    m_scarto.open(QIODevice::WriteOnly);
    m_pronta = m_writer.startProva(&m_scarto, &m_errori);
}

QVector<FieldError> ProvaScrittura::valoriNonScrivibili(qint32 saID)
{
    m_errori.clear();
    // each declaration from the start: the records written before it are of no use
    m_scarto.seek(0);
    if (m_pronta)
        m_writer.addDichiarazione(saID);
    return m_errori;
}

} // namespace submission
