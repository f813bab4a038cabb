// The packaging records (IA to IF) read back into the card, its rows and its modules.
#include "ImportaFile.h"

#include "Connection.h"
#include "Format.h"
#include "SubmissionRecord.h"
#include "expClass.h"

namespace submission {

namespace {

Currency chili(Currency qta, qint32 umi)
{
    return umi == 2 ? qta * 1000 : qta;
}

} // namespace

void ImportaFile::registraImballaggi()
{
    gestore("IA") = [this](const QByteArray &r) { leggiIA(r); };
    gestore("IB") = [this](const QByteArray &r) { leggiIB(r); };
    gestore("IC") = [this](const QByteArray &r) { leggiModuloRicevuto(r, TabelleImb); };
    gestore("ID") = [this](const QByteArray &r) { leggiModuloDR(r, TabelleImb); };
    gestore("IE") = [this](const QByteArray &r) { leggiSmaltimentoMG(r, TabelleImb); };
    gestore("IF") = [this](const QByteArray &r) { leggiRecuperoMG(r, TabelleImb); };
    m_materiali["IMB"] = [this](const QByteArray &r) {
        leggiMateriali(r, "SezImb", "siID", m_stato.scheda, expClass::MappaIMB);
    };
}

void ImportaFile::leggiIA(const QByteArray &riga)
{
    CampiRecord c(riga, "IA");
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"saID", Value(m_stato.dichiarazione)});
    c.colonne(col);
    nuovaScheda(inserisci("SezImb", col));
    // the produced 150104 row is the sum of its aluminium and steel parts
    const Currency all = c.quantita("qtaAll"), acc = c.quantita("qtaAcc");
    const qint32 umiAll = c.unita("qtaAll"), umiAcc = c.unita("qtaAcc");
    m_prodotto150104.reset();
    if (all.raw() <= 0 && acc.raw() <= 0)
        return;
    Currency qta;
    qint32 umi = 1;
    if (acc.raw() <= 0) {
        qta = all;
        umi = umiAll;
    } else if (all.raw() <= 0) {
        qta = acc;
        umi = umiAcc;
    } else {
        qta = chili(all, umiAll) + chili(acc, umiAcc);
        if (millesimi(qta) >= 10000000000LL) {
            // ten million kilograms or more do not fit a quantity field: the sum is kept in tonnes,
            // to the kilogram, so that the card can be exported again
            const Currency kg = qta;
            const qint64 resto = kg.raw() % 10000;
            qta = Currency::fromRaw((kg.raw() / 10000 + (resto >= 5000 ? 1 : 0)) * 10);
            umi = 2;
            if (resto != 0)
                nota(QStringLiteral("il 150104 prodotto, somma di alluminio e acciaio di %1 Kg, è stato "
                                    "registrato in tonnellate, arrotondato a %2 t.")
                         .arg(formatValue(Value(kg), QStringLiteral("#,##0.000")),
                              formatValue(Value(qta), QStringLiteral("#,##0.000"))));
        }
    }
    m_prodotto150104 = {qta, umi};
    inserisci("RecImb", {{"siID", Value(m_stato.scheda)},
                         {"rifCod", Value(QStringLiteral("150104"))},
                         {"Posizione", Value(3)},
                         {"qta", Value(qta)},
                         {"Umi", Value(umi)}});
}

void ImportaFile::leggiIB(const QByteArray &riga)
{
    CampiRecord c(riga, "IB");
    const Currency qta = c.quantita("qta");
    m_stato.moduloRifiuto.clear();
    if (c.testo("rifCod") == QLatin1String("150104") && c.codice("Posizione") == 3) {
        // the produced 150104 row comes from the card's line, the sum of its aluminium and steel:
        // a line that says otherwise is not read, and is said
        const Currency file = chili(qta, c.unita("qta"));
        const Currency scheda =
            m_prodotto150104 ? chili(m_prodotto150104->first, m_prodotto150104->second) : Currency();
        if (file != scheda)
            nota(
                QStringLiteral("la riga del 150104 prodotto riporta %1 Kg, ma il record IA ne dà la somma di "
                               "alluminio e acciaio, %2 Kg: è stata importata la somma.")
                    .arg(formatValue(Value(file), QStringLiteral("#,##0.000")),
                         formatValue(Value(scheda), QStringLiteral("#,##0.000"))));
        return;
    }
    // zero lines open module groups
    if (qta.raw() <= 0)
        return;
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"siID", Value(m_stato.scheda)});
    c.colonne(col);
    inserisci("RecImb", col);
}

QVector<QPair<const char *, Value>> &ImportaFile::colonneControparte(const CampiRecord &c)
{
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    c.colonne(col);
    col.append({"nazID", Value(nazione(c.testo("nazDesc")))});
    return col;
}

} // namespace submission
