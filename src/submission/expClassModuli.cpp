// The blocks shared by the module records: counterpart, operation cells, MG operation matrix.
#include "expClass.h"

#include "AppError.h"

#include "RowReader.h"
#include "SubmissionLayout.h"
#include "SubmissionRecord.h"

using submission::DisposalCellCount;
using submission::interoDi;
using submission::ListaD;
using submission::SubmissionRecord;

namespace {

// The quantity of column `campo` of the modules' rows; a value that is not a number cannot be written.
Currency valuta(const Value &v, const char *campo)
{
    if (v.isNull() || v.isEmpty())
        return Currency();
    try {
        return v.toCurrency();
    } catch (const AppError &) {
        throw submission::FieldError{"", campo, submission::testoDi(v), {}};
    }
}

// Cells of the MG matrix: R1..R13 by number; the D list D2, D3, D4, D6 .. D11, D13, D14, D15.
int rigaR(const QString &codice)
{
    if (codice.size() < 2 || codice.size() > 3 || codice[0] != QLatin1Char('R'))
        return 0;
    bool ok = false;
    const int n = codice.mid(1).toInt(&ok);
    return ok && n >= 1 && n <= 13 && QString::number(n) == codice.mid(1) ? n : 0;
}

int rigaD(const QString &codice)
{
    for (int i = 0; i < DisposalCellCount; ++i)
        if (codice == QLatin1String(ListaD[i]))
            return i + 1;
    return 0;
}

} // namespace

void expClass::addControparte(SubmissionRecord &r, RowReader &rs, VarianteControparte variante)
{
    auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
    r.testo("codFisc", f("codFisc"));
    if (variante == VarianteControparte::ConCircuito)
        r.flag("mbFlag", f("mbFlag"));
    if (variante == VarianteControparte::SePrivati) {
        const Value privati = f("Privati");
        r.testo("ragSoc", !privati.isNull() && !privati.isEmpty() && interoDi(privati) == 0 ? f("ragSoc")
                                                                                            : Value::null());
    } else {
        r.testo("ragSoc", f("ragSoc"));
    }
    r.numero("prvIstat", f("prvIstat")).numero("comIstat", f("comIstat"));
    r.testo("via", f("via")).testo("civico", f("civico")).testo("cap", f("cap"));
    r.quantita("qtaMod", f("qtaMod"), f("umiMod")).testo("nazDesc", f("nazDesc")).testo("regCE", f("regCE"));
}

void expClass::caricaOperazioni(const QString &sql, const QList<Value> &params, Operazioni &op)
{
    for (auto &cell : op.qta)
        cell[0] = cell[1] = Currency();
    RowReader rs(m_cnn, sql, params);
    for (; !rs.eof(); rs.moveNext()) {
        const QString codice = rs.field("Codice").isNull() ? QString() : rs.field("Codice").toString();
        bool ok = false;
        const int n = codice.mid(1).toInt(&ok);
        // the cells hold R1..R13 and D1..D15: an operation number outside them has no place in the file
        if (!ok || n < 1 || n > 15 || (codice.startsWith(QLatin1Char('R')) && n > 13))
            throw submission::FieldError{"", "Codice", codice, {}};
        const int col = codice.startsWith(QLatin1Char('R')) ? 0 : 1;
        op.qta[n][col] = valuta(rs.field("qta"), "qta");
        op.umi[n][col] = rs.field("Umi");
    }
}

bool expClass::addOperazioni(SubmissionRecord &r, Operazioni &op)
{
    // cells 1..15 of operations R1..R13 or D1..D15; the first 13 say which of the two they hold
    bool seguito = false;
    for (int n = 1; n <= 15; ++n) {
        const submission::NomeCampo cella("operazione", n - 1), tipo("tipoOperazione", n - 1);
        if (!op.qta[n][0].isZero()) {
            r.quantita(cella, Value(op.qta[n][0]), op.umi[n][0]).testo(tipo, Value(QStringLiteral("R")));
            op.qta[n][0] = Currency();
            if (op.qta[n][1] > Currency())
                seguito = true;
        } else if (!op.qta[n][1].isZero()) {
            r.quantita(cella, Value(op.qta[n][1]), op.umi[n][1]);
            if (n <= 13)
                r.testo(tipo, Value(QStringLiteral("D")));
            op.qta[n][1] = Currency();
        } else {
            r.quantita(cella, Value(Currency()), Value());
            if (n <= 13)
                r.testo(tipo, Value());
        }
    }
    fineRecord(r);
    return seguito;
}

bool expClass::caricaMatriceMG(RowReader &rs, const QString &chiave)
{
    const Value key = rs.field(chiave);
    for (int row = 0; row < 14; ++row)
        for (int col = 0; col < 3; ++col) {
            m_mg.qta[row][col] = Currency();
            m_mg.umi[row][col] = Value(0);
        }
    m_mg.qta[0][0] = valuta(rs.field("qtaMod"), "qtaMod");
    m_mg.umi[0][0] = rs.field("umiMod");
    m_mg.qta[0][1] = valuta(rs.field("qtaDep"), "qtaDep");
    m_mg.qta[0][2] = valuta(rs.field("qta191"), "qta191");
    m_mg.qtaSmalt = valuta(rs.field("qtaSmalt"), "qtaSmalt");
    m_mg.umiSmalt = rs.field("umiSmalt");
    m_mg.valori[0] = !m_mg.qta[0][0].isZero() || !m_mg.qtaSmalt.isZero();
    m_mg.valori[1] = !m_mg.qta[0][1].isZero();
    m_mg.valori[2] = !m_mg.qta[0][2].isZero();
    const int iPos = rs.fieldIndex(QStringLiteral("Posizione"));
    const int iCod = rs.fieldIndex(QStringLiteral("Codice"));
    const int iQta = rs.fieldIndex(QStringLiteral("qta"));
    const int iUmi = rs.fieldIndex(QStringLiteral("Umi"));
    const int iKey = rs.fieldIndex(chiave);
    for (; !rs.eof() && rs.field(iKey) == key; rs.moveNext()) {
        const Value pos = rs.field(iPos);
        const Value cod = rs.field(iCod);
        if (pos.isNull() || cod.isNull())
            continue;
        const int col = interoDi(pos) - 1;
        if (col < 0 || col > 2)
            continue; // a stored position outside 1..3 belongs to no column
        const QString codice = cod.toString();
        const int row = col == 0 ? rigaR(codice) : rigaD(codice);
        const Currency q = valuta(rs.field(iQta), "qta");
        if (row > 0) {
            m_mg.qta[row][col] = q;
            m_mg.umi[row][col] = rs.field(iUmi);
        }
        m_mg.valori[col] = m_mg.valori[col] || !q.isZero();
    }
    return m_mg.valori[0] || m_mg.valori[1] || m_mg.valori[2];
}

bool expClass::apriMatriceMG(const QString &sql, const QList<Value> &params, const QString &chiave)
{
    RowReader rs(m_cnn, sql, params);
    return !rs.eof() && caricaMatriceMG(rs, chiave);
}

void expClass::addSmaltimentoMG(SubmissionRecord &r, int colonna, const Value &classe)
{
    r.flag("art191", Value(colonna == 2));
    // no landfill quantity is written as none; one below zero (from another copy of the data: no key
    // types it) is written as it is, so that the writer's trial names it and stops the export, as it
    // does for an operation row
    const Currency qta = m_mg.qta[0][colonna];
    const bool discarica = qta != Currency();
    r.numero("classeDiscarica", discarica ? classe : Value(0));
    r.quantita("qtaDiscarica", Value(qta));
    for (int row = 1; row <= 12; ++row)
        r.quantita({"operazioneD", row - 1}, Value(m_mg.qta[row][colonna]), m_mg.umi[row][colonna]);
    fineRecord(r);
}

void expClass::addRecuperoMG(SubmissionRecord &r)
{
    for (int row = 1; row <= 13; ++row)
        r.quantita({"operazioneR", row - 1}, Value(m_mg.qta[row][0]), m_mg.umi[row][0]);
    r.quantita("qtaMod", Value(m_mg.qta[0][0]), m_mg.umi[0][0]);
    r.quantita("qtaSmalt", Value(m_mg.qtaSmalt), m_mg.umiSmalt);
    fineRecord(r);
}
