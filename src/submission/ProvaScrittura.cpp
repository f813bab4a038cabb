#include "ProvaScrittura.h"

namespace submission {

ProvaScrittura::ProvaScrittura(Connection &cnn) : m_writer(cnn, 0)
{
    m_buffer.open(QIODevice::ReadWrite);
    m_pronta = m_writer.startProva(&m_buffer, &m_errori);
}

QVector<FieldError> ProvaScrittura::valoriNonScrivibili(qint32 saID)
{
    m_errori.clear();
    // the records of one declaration at a time: the earlier ones are of no use, and their memory
    // is kept for the next (giving it back and taking it again costs more than the writing)
    m_buffer.buffer().resize(0);
    m_buffer.seek(0);
    if (m_pronta)
        m_writer.addDichiarazione(saID);
    return m_errori;
}

} // namespace submission
