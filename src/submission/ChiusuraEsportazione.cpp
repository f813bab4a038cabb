#include "ChiusuraEsportazione.h"

#include "AppError.h"
#include "Connection.h"
#include "FileWrite.h"
#include "Recordset.h"
#include "expClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace submission {

namespace {

std::function<void(FaseChiusura)> &osservatore()
{
    static std::function<void(FaseChiusura)> o;
    return o;
}

void raggiunta(FaseChiusura fase)
{
    if (osservatore())
        osservatore()(fase);
}

// The earlier file of the export's path, kept aside under the path followed by ".precedente" while the
// new file takes its place, until the history says so.
class Precedente
{
public:
    explicit Precedente(QString path)
        : m_path(std::move(path)), m_copia(m_path + QStringLiteral(".precedente"))
    {}
    // Keeps the earlier file aside (a second name of the same file, or a copy where the disk has no
    // second names); True when there is none to keep.
    bool conserva(QString *errore)
    {
        if (!QFileInfo::exists(m_path))
            return true;
        QFile::remove(m_copia); // kept by an export that stopped before its end
        if (::link(QFile::encodeName(m_path).constData(), QFile::encodeName(m_copia).constData()) != 0) {
            QFile originale(m_path);
            if (!originale.copy(m_copia)) {
                *errore = QStringLiteral("Impossibile conservare il file precedente: ") +
                          filewrite::errorText(QDir::toNativeSeparators(m_copia), originale);
                QFile::remove(m_copia);
                return false;
            }
        }
        m_conservato = true;
        return true;
    }
    // The earlier file back in place of the new one; without an earlier file the new one goes.
    void ripristina(QString *errore)
    {
        const bool fatto = m_conservato ? ::rename(QFile::encodeName(m_copia).constData(),
                                                   QFile::encodeName(m_path).constData()) == 0
                                        : QFile::remove(m_path);
        if (!fatto && m_conservato)
            *errore +=
                QStringLiteral("\nIl file precedente è conservato in: ") + QDir::toNativeSeparators(m_copia);
        else if (!fatto)
            *errore +=
                QStringLiteral("\nIl file non registrato è rimasto in: ") + QDir::toNativeSeparators(m_path);
        m_conservato = false;
    }
    void scarta()
    {
        if (m_conservato)
            QFile::remove(m_copia);
        m_conservato = false;
    }

private:
    QString m_path;
    QString m_copia;
    bool m_conservato = false;
};

} // namespace

void setOsservatoreChiusura(std::function<void(FaseChiusura)> o)
{
    osservatore() = std::move(o);
}

// The history row and the stamps are written first, in one transaction that stays open; then the new
// file goes to the disk beside the earlier one, the earlier one is kept aside, the new one takes its
// place, and only then the transaction commits. A commit refused puts the earlier file back. The
// program stopped before the commit leaves the history as it was (the database rolls the transaction
// back when it is next opened) and the earlier file in place or kept aside; after the commit, the
// export recorded with its file in place.
bool chiudiEsportazione(Connection &cnn, expClass &writer, const RigaStorico &riga, QString *errore)
{
    Precedente precedente(writer.percorso());
    try {
        Transaction transazione(cnn);
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM expTab WHERE (expID = 0)"), cnn,
                Recordset::LockType::Optimistic);
        rs.addNew();
        rs[QStringLiteral("expData")] = Value(riga.data);
        // the one of the two that the export names; the other keeps the column's default
        const auto data = [](const Value &v) { return !v.isNull() && !v.isEmpty(); };
        if (data(riga.saID))
            rs[QStringLiteral("expSaID")] = riga.saID;
        if (data(riga.prov))
            rs[QStringLiteral("expProv")] = riga.prov;
        rs[QStringLiteral("expDic")] = Value(riga.dichiarazioni);
        rs.update();
        const Value expID = rs.field(QStringLiteral("expID"));
        cnn.execute(QStringLiteral("UPDATE SezAnag SET ExpID = ? WHERE (saExp = True)"), {expID});
        if (!writer.completaFile()) {
            *errore = writer.lastError();
            return false;
        }
        raggiunta(FaseChiusura::FileScritto);
        if (!precedente.conserva(errore))
            return false;
        raggiunta(FaseChiusura::PrecedenteConservato);
        if (!writer.chiudiFile()) {
            *errore = writer.lastError();
            precedente.scarta();
            return false;
        }
        raggiunta(FaseChiusura::FileAlPosto);
        try {
            transazione.commit();
        } catch (const AppError &e) {
            *errore = e.description();
            precedente.ripristina(errore);
            return false;
        }
    } catch (const AppError &e) {
        *errore = e.description();
        return false;
    }
    raggiunta(FaseChiusura::StoricoRegistrato);
    precedente.scarta();
    return true;
}

} // namespace submission
