#include "ProvaScrittura.h"

namespace submission {

ProvaScrittura::ProvaScrittura(Connection &cnn) : m_writer(cnn, 0), m_verifica(&cnn)
{
    m_righe.open(QIODevice::ReadWrite);
    m_pronta = m_writer.startProva(&m_righe, &m_errori);
}

QVector<FieldError> ProvaScrittura::valoriNonScrivibili(qint32 saID)
{
    m_errori.clear();
    // each declaration from the start: the records written before it are of no use
    m_righe.buffer().clear();
    m_righe.seek(0);
    if (m_pronta && m_writer.addDichiarazione(saID) && !m_writer.provaInterrotta())
        verifica();
    return m_errori;
}

void ProvaScrittura::verifica()
{
    const QVector<FieldError> scrittura = m_errori;
    QVector<RecordRifiutato> rifiuti;
    qint64 n = 0;
    const QList<QByteArray> righe = m_righe.data().split('\n');
    for (const QByteArray &riga : righe) {
        if (riga.size() < 4)
            continue; // the end of the last line
        const QByteArray record = riga.endsWith('\r') ? riga.chopped(1) : riga;
        const RecordLayout *layout = recordLayout(QByteArrayView(record).first(2));
        if (!layout || layout->counter < 0 || record.size() != layout->length)
            continue; // a line the writer reserved and did not fill: the trial stopped before it
        rifiuti.clear();
        m_verifica.record(record, *layout, ++n, rifiuti, true);
        bool scritto = true;
        for (const FieldError &e : scrittura)
            if (e.type == layout->type && !e.line.isEmpty() && record.startsWith(e.line))
                scritto = false;
        if (!scritto)
            continue;
        for (const RecordRifiutato &r : std::as_const(rifiuti)) {
            // a number as the database holds it, without the zeros the file puts before it
            bool numero = false;
            const qint64 numerico = r.valore.toLongLong(&numero);
            FieldError e{layout->type, QByteArray(r.campo->name),
                         r.campo->kind == FieldKind::Number && numero ? QString::number(numerico) : r.valore,
                         record.left(r.campo->start - 1)};
            e.motivo = r.motivo;
            m_errori.append(e);
        }
    }
}

} // namespace submission
