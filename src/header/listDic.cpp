/*
 * Lists declarations from one of two databases with the same query and preselects one. The fields
 * of modal carry both request and answer: carica must read Key and Codice before scrivi replaces
 * them with the chosen row's values. Both databases are read through db->listRs, which carica
 * closes when the rows are copied.
 */
#include "listDic.h"

#include "Format.h"
#include "NullValues.h"
#include "dbClass.h"
#include "modalClass.h"
#include "Globals.h"

#include <QTreeWidget>

namespace {

QString g_trova;

constexpr int kSaId = Qt::UserRole;
constexpr int kCodFisc = Qt::UserRole + 1;

// The left joins keep declarations whose province or municipality is not found, with those columns
// blank. A municipality is matched on both codes, comIstat and prvIstat.
const QString kSql = QStringLiteral(
    "SELECT SezAnag.saID, SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.Via, SezAnag.Civico, SezAnag.ExpID, "
    "Comuni.comDesc, Province.prvSigla FROM (SezAnag LEFT JOIN Province ON SezAnag.prvIstat = "
    "Province.prvIstat) LEFT JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat) AND (SezAnag.prvIstat = "
    "Comuni.prvIstat) ORDER BY SezAnag.RagSoc, SezAnag.saID");

} // namespace

listDic::listDic(QWidget *parent)
    : pickList(parent, 11475, 5475,
               {{"Ragione sociale", 0, 0},
                {"Ubicazione U.L.", 0, 4950},
                {"Exp.", 2, 900},
                {"N°", 1, 900},
                {"Comune", 0, 4650},
                {"Prov.", 2, 900}},
               0, 4, QStringLiteral("Trova in Ragione sociale:"))
{
    // Index 3 is the "N°" column; the row texts in carica still follow the constructor's order.
    lists::spostaInTesta(lv(), 3);
}

QString &listDic::testoTrova()
{
    return g_trova;
}

QTreeWidgetItem *listDic::carica()
{
    // Null and empty are tested before the conversion, here and for key, which then becomes 0.
    // With -1 the key serves as a flag, and the preselection normally rests on the tax code.
    const bool annoPrecedente = !modal->Key.isNull() && !modal->Key.isEmpty() && modal->Key.toLong() == -1;
    const qint32 key = modal->Key.isNull() || modal->Key.isEmpty() ? 0 : modal->Key.toLong();
    const QString codice = nvlStr(modal->Codice);
    setWindowTitle(annoPrecedente ? QStringLiteral("Lista delle dichiarazioni dell'anno precedente")
                                  : QStringLiteral("Lista delle dichiarazioni inserite"));
    const bool rows = annoPrecedente ? db->oldRsOpen(kSql) : db->listRsOpen(kSql);
    QTreeWidgetItem *pre = nullptr;
    bool byId = false;
    Recordset &rs = db->listRs;
    for (int n = 1; rows && !rs.eof(); rs.moveNext(), ++n) {
        const Value exp = rs.field(QStringLiteral("ExpID"));
        // A null or zero ExpID leaves the "Exp." column blank.
        const bool esportata = !exp.isNull() && exp.toDouble() != 0;
        const QString via =
            nvlStr(rs.field(QStringLiteral("Via"))) + u' ' + nvlStr(rs.field(QStringLiteral("Civico")));
        QTreeWidgetItem *row = lists::aggiungiRiga(lv(), {nvlStr(rs.field(QStringLiteral("RagSoc"))), via,
                                                          esportata ? QStringLiteral("si") : QString(),
                                                          formatValue(Value(n), QStringLiteral("#,###")),
                                                          nvlStr(rs.field(QStringLiteral("comDesc"))),
                                                          nvlStr(rs.field(QStringLiteral("prvSigla")))});
        const qint32 saId = rs.field(QStringLiteral("saID")).toLong();
        const QString codFisc = nvlStr(rs.field(QStringLiteral("CodFisc")));
        row->setData(0, kSaId, saId);
        row->setData(0, kCodFisc, codFisc);
        // the declaration asked for wins over the first one of its tax code
        if (saId == key) {
            // Replaces an earlier match by tax code: if row 2 has the tax code and row 5 the id,
            // row 5 ends up selected.
            pre = row;
            byId = true;
        } else if (!pre && !byId && codFisc == codice) {
            pre = row;
        }
    }
    db->listRs.close();
    return pre;
}

void listDic::scrivi(QTreeWidgetItem *row)
{
    modal->Status = true;
    // The id goes back as text; carica reads Key with toLong.
    modal->Key = Value(QString::number(row->data(0, kSaId).toInt()));
    modal->Codice = Value(row->data(0, kCodFisc).toString());
    modal->ragioneSociale = Value(row->text(0));
}
