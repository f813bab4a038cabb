/*
 * Loads the old and new code pairs into a hash once, so that each conversion is a lookup without a
 * query.
 */
#include "ConversioneComuni.h"

#include "Recordset.h"

ConversioneComuni::ConversioneComuni(Connection &cnn)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT prvOld, comOld, prvNew, comNew FROM ComConv"), cnn);
    for (; !rs.eof(); rs.moveNext())
        m_successori.insert({rs.field(0).toLong(), rs.field(1).toLong()},
                            {rs.field(2).toLong(), rs.field(3).toLong()});
}

QPair<qint32, qint32> ConversioneComuni::converti(qint32 prv, qint32 com) const
{
    // One step only: the successor found is not itself looked up again.
    return m_successori.value({prv, com}, {prv, com});
}
