#pragma once

#include <QHash>
#include <QPair>

class Connection;

// The conversion of `convertiComune` for a copy of many rows: the table of municipalities merged
// away (`ComConv`) is read once, and each old pair of codes is converted in memory.
class ConversioneComuni
{
public:
    // Reads the table of this year's database; throws AppError when it cannot be read.
    explicit ConversioneComuni(Connection &cnn);

    // (province, municipality) valid now for an old pair: the successor's codes of a municipality
    // merged away, the pair itself otherwise.
    QPair<qint32, qint32> converti(qint32 prv, qint32 com) const;

private:
    QHash<QPair<qint32, qint32>, QPair<qint32, qint32>> m_successori;
};
