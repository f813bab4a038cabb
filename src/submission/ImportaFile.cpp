#include "ImportaFile.h"

#include "AppError.h"
#include "Connection.h"
#include "EtichetteCampi.h"
#include "Format.h"
#include "Recordset.h"
#include "SubmissionLayout.h"
#include "expClass.h"

#include <QIODevice>

#include <cstring>

#include <sqlite3.h>

namespace submission {

ImportaFile::ImportaFile(Connection &cnn, qint32 annoDichiarazione) : m_cnn(cnn), m_anno(annoDichiarazione)
{
    gestore("BA") = [this](const QByteArray &r) { leggiBA(r); };
    gestore("BB") = [this](const QByteArray &r) { leggiBB(r); };
    gestore("BC") = [this](const QByteArray &r) { leggiBC(r); };
    gestore("BD") = [this](const QByteArray &r) { leggiBD(r); };
    gestore("BE") = [this](const QByteArray &r) { leggiBE(r); };
    gestore("DA") = [this](const QByteArray &r) { leggiDA(r); };
    gestore("DB") = [this](const QByteArray &r) { leggiDB(r); };
    gestore("MA") = [this](const QByteArray &r) { importaMateriali(r); };
    registraImballaggi();
    registraSezioni();
    m_tipiMG[size_t(indiceTipo("BD"))] = "ModRif";
    m_tipiMG[size_t(indiceTipo("BE"))] = "ModRif";
    for (const TabelleSezione *t : {&TabelleImb, &TabelleRaee, &TabelleVfu}) {
        m_tipiMG[size_t(indiceTipo(t->tipi[2]))] = t->moduli;
        m_tipiMG[size_t(indiceTipo(t->tipi[3]))] = t->moduli;
    }
    m_materiali["RIF"] = [this](const QByteArray &r) {
        leggiMateriali(r, TabellaDichiarazioni, "saID", m_stato.dichiarazione, expClass::MappaRIF);
    };
}

int ImportaFile::indiceTipo(QByteArrayView tipo)
{
    if (tipo.size() != 2 || tipo[0] < 'A' || tipo[0] > 'Z' || tipo[1] < 'A' || tipo[1] > 'Z')
        return -1;
    return (tipo[0] - 'A') * 26 + (tipo[1] - 'A');
}

ImportaFile::Gestore &ImportaFile::gestore(const char *tipo)
{
    return m_gestori[size_t(indiceTipo(tipo))];
}

void ImportaFile::poni(QByteArray &tipo, QByteArrayView nuovo)
{
    // written over the bytes it holds: the record type changes at almost every line
    tipo.resize(nuovo.size());
    std::memcpy(tipo.data(), nuovo.data(), size_t(nuovo.size()));
}

QVector<QPair<const char *, Value>> &ImportaFile::colonneNuove()
{
    m_colonne.clear();
    return m_colonne;
}

bool ImportaFile::avanza()
{
    ++m_righe;
    return !m_avanzamento || m_avanzamento(m_righe);
}

void ImportaFile::apriLotto()
{
    if (!m_lotto) {
        m_lotto.emplace(m_cnn);
        m_inizioLotto.start();
        m_nelLotto = 0;
    }
}

void ImportaFile::apriDichiarazione()
{
    apriLotto();
    m_dichiarazione.emplace(m_cnn);
    m_contata = false;
    m_primaNota = m_note.size();
}

void ImportaFile::nota(const QString &testo)
{
    m_note.append({m_inCorso[0].riga, m_codFisc, m_ragSoc, testo});
}

void ImportaFile::chiudiDichiarazione()
{
    if (!m_dichiarazione)
        return;
    scriviModuloMG(m_mgRif);
    scriviModuloMG(m_mgSez);
    m_dichiarazione->commit();
    m_dichiarazione.reset();
    if (++m_nelLotto >= m_lottoDichiarazioni || m_inizioLotto.elapsed() >= m_lottoMillisecondi)
        passaLotto();
}

void ImportaFile::passaLotto()
{
    chiudiLotto();
    // another copy waiting to write takes its turn before the next batch holds the lock again
    Connection::lasciaPassare();
}

void ImportaFile::annullaDichiarazione()
{
    if (!m_dichiarazione)
        return;
    m_dichiarazione.reset();    // back to its savepoint: the batch keeps the declarations before it
    m_note.resize(m_primaNota); // its notes went back with it
    m_mgRif = ModuloMG();
    m_mgSez = ModuloMG();
    // the firms the declaration registered went back with it
    m_ditteRegistrate.clear();
    if (m_contata)
        --m_importate;
    m_contata = false;
}

void ImportaFile::chiudiLotto()
{
    if (!m_lotto)
        return;
    // once the write lock is let go, another copy may change the registry
    m_ditteRegistrate.clear();
    m_lotto->commit();
    m_lotto.reset();
}

bool ImportaFile::importa(QIODevice &device)
{
    m_stato = Stato();
    m_mgRif = ModuloMG();
    m_mgSez = ModuloMG();
    m_ditteRegistrate.clear();
    m_importate = m_scartate = 0;
    m_note.clear();
    m_primaNota = 0;
    m_annullata = false;
    m_errore.clear();
    m_righe = 0;
    m_nInCorso = 0;
    m_avanti.clear();
    m_materialiAnticipati = false;
    // the statements are taken from the connection afresh for each run: it may have been opened
    // again since the last
    m_insert.clear();
    m_operazioni.clear();
    m_aggiornamenti.clear();
    m_duplicata.fill(nullptr);
    RigheFile file(device);
    QByteArray riga;
    file.leggi(riga); // the header
    bool fine = false;
    try {
        while (!fine && leggiRiga(file, riga)) {
            // a line shorter than 4 has no record type
            if (riga.size() < 4)
                break;
            const QByteArrayView tipo = QByteArrayView(riga).first(2);
            const int indice = indiceTipo(tipo);
            const RecordLayout *layout = recordLayout(tipo);
            QByteArrayView gestito = tipo;
            poni(m_inCorso[0].tipo, tipo);
            m_inCorso[0].riga = m_righe + 2;
            m_nInCorso = 1;
            m_tabellaErrore.clear();
            if (tipo == "AA" && layout) {
                chiudiDichiarazione();
                m_stato.dichiarazione = leggiAA(riga, file, fine);
                if (m_stato.dichiarazione != 0) {
                    ++m_importate;
                    m_contata = true;
                    gestito = "AB";
                }
            } else if (m_stato.dichiarazione != 0 && layout && riga.size() >= layout->length) {
                // a line shorter than its layout cannot come from a verified file: it is passed over
                // the MG modules gathered are written before a record of another kind
                const char *moduli = indice >= 0 ? m_tipiMG[size_t(indice)] : nullptr;
                for (ModuloMG *m : {&m_mgRif, &m_mgSez})
                    if (m->inSospeso && (!moduli || std::strcmp(moduli, m->tabella) != 0))
                        scriviModuloMG(*m);
                if (indice >= 0 && m_gestori[size_t(indice)])
                    m_gestori[size_t(indice)](riga);
            }
            poni(m_stato.tipoPrecedente, gestito);
            if (!avanza()) {
                m_annullata = true;
                break;
            }
        }
        if (m_annullata || fine || file.erroreLettura()) {
            // deliberately, the declaration in progress is dropped and those completed before stay
            annullaDichiarazione();
            m_annullata = true;
        } else {
            chiudiDichiarazione();
        }
        chiudiLotto();
    } catch (...) {
        // the declaration in progress goes back alone; the completed ones of the batch are kept
        annullaDichiarazione();
        qint32 perse = 0;
        try {
            chiudiLotto();
        } catch (...) {
            // the batch could not be committed: it is lost whole, and the error below stands
            m_lotto.reset();
            perse = m_nelLotto;
            m_importate -= perse;
        }
        try {
            throw;
        } catch (const AppError &e) {
            // the database's descriptions end with their own full stop, which closes the sentence here
            QString causa = e.description();
            while (causa.endsWith(u'.'))
                causa.chop(1);
            qint64 numeroRiga = m_righe + 2;
            const QString campo = campoInErrore(numeroRiga);
            m_errore =
                QStringLiteral("Importazione interrotta alla riga n. %1%2: %3. La dichiarazione in corso "
                               "non è stata importata.")
                    .arg(numeroRiga)
                    .arg(campo.isEmpty() ? QString() : QStringLiteral(" (") + campo + u')', causa);
            if (perse == 1)
                m_errore += QString::fromUtf8(" Non è stata salvata neppure la dichiarazione precedente.");
            else if (perse > 1)
                m_errore += QStringLiteral(" Non sono state salvate neppure le %1 dichiarazioni precedenti.")
                                .arg(conteggio(perse));
            return false;
        }
    }
    return !m_annullata;
}

const QVector<QByteArray> &ImportaFile::colonneUnita(const char *tabella)
{
    auto it = m_colonneUnita.find(tabella);
    if (it == m_colonneUnita.end()) {
        QVector<QByteArray> nomi;
        Recordset rs;
        rs.open(QStringLiteral("SELECT name FROM pragma_table_info(?)"), m_cnn, Recordset::LockType::ReadOnly,
                {Value(QString::fromLatin1(tabella))});
        for (; !rs.eof(); rs.moveNext()) {
            const QByteArray nome = rs.field(0).toString().toLatin1();
            if (nome.toLower().contains("umi"))
                nomi.append(nome);
        }
        it = m_colonneUnita.insert(tabella, nomi);
    }
    return it.value();
}

qint64 ImportaFile::inserisci(const char *tabella, const QVector<QPair<const char *, Value>> &date)
{
    // A unit the record does not carry (a quantity the card's kind leaves out, a material slot the
    // section has not, the other landfill of an MG module) is stored as kilograms, as the forms show
    // and store it for a quantity of zero, not as the column's bare default.
    QVector<QPair<const char *, Value>> &colonne = m_conUnita;
    colonne = date;
    for (const QByteArray &unita : colonneUnita(tabella)) {
        bool data = false;
        for (const auto &c : date)
            data = data || qstricmp(c.first, unita.constData()) == 0;
        if (!data)
            colonne.append({unita.constData(), Value(1)});
    }
    // The names of the table and of its columns key the insert, its text built and its statement
    // prepared once a run; each row's values are bound to it one by one.
    quint64 chiave = quintptr(tabella);
    for (const auto &c : colonne)
        chiave = chiave * 1099511628211ULL ^ quintptr(c.first);
    try {
        const Connection::Comando *comando = nullptr;
        for (auto it = m_insert.constFind(chiave); it != m_insert.constEnd() && it.key() == chiave; ++it) {
            const Insert &i = it.value();
            if (i.tabella != tabella || i.colonne.size() != colonne.size())
                continue;
            bool uguali = true;
            for (qsizetype k = 0; k < colonne.size() && uguali; ++k)
                uguali = i.colonne[k] == colonne[k].first;
            if (uguali) {
                comando = &i.comando;
                break;
            }
        }
        if (!comando) {
            Insert i{tabella, {}, {}};
            QString nomi, segni;
            for (const auto &c : colonne) {
                if (!nomi.isEmpty()) {
                    nomi += QLatin1String(", ");
                    segni += QLatin1String(", ");
                }
                nomi += QLatin1String(c.first);
                segni += QLatin1Char('?');
                i.colonne.append(c.first);
            }
            i.comando = m_cnn.comando(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(tabella), nomi, segni));
            comando = &m_insert.insert(chiave, std::move(i)).value().comando;
        }
        for (qsizetype k = 0; k < colonne.size(); ++k)
            Connection::lega(*comando, int(k), colonne[k].second);
        m_cnn.esegui(*comando);
    } catch (const AppError &) {
        colonnaRifiutata(tabella, colonne);
        throw;
    }
    return sqlite3_last_insert_rowid(m_cnn.handle());
}

void ImportaFile::colonnaRifiutata(const char *tabella, const QVector<QPair<const char *, Value>> &colonne)
{
    // which value the table refused, by the rules its columns store values by
    for (const auto &c : colonne) {
        const QString colonna = QLatin1String(c.first);
        try {
            Connection::applyColumnRules(m_cnn.columnType(QLatin1String(tabella), colonna), colonna,
                                         c.second);
        } catch (const AppError &) {
            m_tabellaErrore = tabella;
            m_colonnaErrore = colonna;
            return;
        }
    }
}

QString ImportaFile::campoInErrore(qint64 &riga) const
{
    if (m_tabellaErrore.isEmpty())
        return QString();
    for (int i = 0; i < m_nInCorso; ++i) {
        const QByteArray &tipo = m_inCorso[size_t(i)].tipo;
        const qint64 rigaRecord = m_inCorso[size_t(i)].riga;
        const RecordLayout *l = recordLayout(tipo);
        if (!l || qstrcmp(l->tabella, m_tabellaErrore) != 0)
            continue;
        for (const FieldSpec &f : l->fields)
            if (QString::fromLatin1(f.colonna).compare(m_colonnaErrore, Qt::CaseInsensitive) == 0) {
                riga = rigaRecord;
                return QStringLiteral("record %1, %2").arg(QString::fromLatin1(tipo), campoNelFile(tipo, f));
            }
    }
    return QStringLiteral("colonna %1 della tabella %2")
        .arg(m_colonnaErrore, QString::fromLatin1(m_tabellaErrore));
}

bool ImportaFile::duplicata(const QString &codFisc, qint32 prv, qint32 com, const QString &ragSoc,
                            const QString &via, const Value &civico)
{
    // a blank text is stored as Null, so it is compared as Null: one query text for each set of
    // blank fields, built once
    const QString *testi[4] = {&codFisc, &ragSoc, &via, nullptr};
    const QString civ = civico.isNull() ? QString() : civico.textValue();
    testi[3] = &civ;
    static const char *const colonne[4] = {"CodFisc", "RagSoc", "Via", "Civico"};
    int vuoti = 0;
    for (int i = 0; i < 4; ++i)
        if (testi[i]->isEmpty())
            vuoti |= 1 << i;
    sqlite3_stmt *&stmt = m_duplicata[size_t(vuoti)];
    if (!stmt) {
        // The declarations are found by the tax code's index whatever the database's statistics say:
        // statistics gathered while the table was small would make the planner scan it, and an
        // import of many declarations would take time in the square of their number. A database
        // without the index (not one of this program's) is searched as the planner decides.
        if (!m_indiceDuplicata) {
            Recordset rs;
            rs.open(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = "
                                   "'ix_SezAnag_codFisc' AND tbl_name = 'SezAnag'"),
                    m_cnn, Recordset::LockType::ReadOnly);
            m_indiceDuplicata =
                rs.eof() ? QStringLiteral(" ") : QStringLiteral(" INDEXED BY ix_SezAnag_codFisc ");
        }
        QString sql = QStringLiteral("SELECT saID FROM SezAnag%1WHERE (prvIstat = ? AND comIstat = ?")
                          .arg(*m_indiceDuplicata);
        for (int i = 0; i < 4; ++i)
            sql += QStringLiteral(" AND %1 %2")
                       .arg(QLatin1String(colonne[i]),
                            vuoti & (1 << i) ? QStringLiteral("IS NULL") : QStringLiteral("= ?"));
        sql += QLatin1Char(')');
        stmt = m_cnn.prepare(sql);
    }
    int segno = 0;
    Connection::bindValue(stmt, ++segno, Value(prv));
    Connection::bindValue(stmt, ++segno, Value(com));
    for (int i = 0; i < 4; ++i)
        if (!(vuoti & (1 << i)))
            Connection::bindValue(stmt, ++segno, Value(*testi[i]));
    const int rc = sqlite3_step(stmt);
    Connection::reportStatement(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_cnn.throwError(rc);
    return rc == SQLITE_ROW;
}

qint64 ImportaFile::leggiAA(const QByteArray &riga, RigheFile &file, bool &fine)
{
    CampiRecord c(riga, "AA");
    const QString codFisc = c.codiceFiscale();
    const QString ragSoc = c.testo("ragSoc");
    const qint32 prv = c.numero("prvIstat");
    const qint32 com = c.numero("comIstat");
    const QString via = c.testo("via");
    const Value civico = c.testoNull("civico");
    m_materialiAnticipati = false;
    // the check and the declaration's rows are in one transaction: no other copy can store the
    // declaration in between
    apriLotto();
    if (duplicata(codFisc, prv, com, ragSoc, via, civico)) {
        ++m_scartate;
        if (m_inizioLotto.elapsed() >= m_lottoMillisecondi)
            passaLotto();
        return 0;
    }
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"saAnno", Value(m_anno)});
    col.append({"codFisc", Value(codFisc)});
    c.colonne(col);

    // the AB record follows its AA; without it the declaration is dropped and the run ends
    QByteArray ab;
    const bool letta = leggiRiga(file, ab);
    if (!avanza() || !letta || RigheFile::tipo(ab) != "AB" || ab.size() < recordLayout("AB")->length) {
        fine = true;
        return 0;
    }
    m_inCorso[1].tipo = "AB";
    m_inCorso[1].riga = m_righe + 2;
    m_nInCorso = 2;
    CampiRecord(ab, "AB").colonne(col);
    // a blank registration number is the card's "none", which it stores as 0
    for (auto &colonna : col)
        if (qstricmp(colonna.first, "emasNumb") == 0 && colonna.second.isNull())
            colonna.second = Value(0);
    materialiInAnticipo(file, col);
    apriDichiarazione();
    m_codFisc = codFisc;
    m_ragSoc = ragSoc;
    const qint64 id = inserisci(TabellaDichiarazioni, col);
    m_stato.scheda = 0;
    return id;
}

void ImportaFile::leggiBA(const QByteArray &riga)
{
    // the card number and the module counts are not stored: the waste code, the physical states and
    // the quantities are
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"saID", Value(m_stato.dichiarazione)});
    CampiRecord(riga, "BA").colonne(col);
    m_stato.scheda = inserisci("SezRif", col);
    m_ultimoMG = 0;
    m_mgRif.corrente = false;
}

void ImportaFile::leggiBB(const QByteArray &riga)
{
    CampiRecord c(riga, "BB");
    // a transport module keeps its firm's tax code and name only: the record's kinds leave unread
    // what their modules do not have
    const qint32 tipoMod = c.codice("tipoModulo");
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"rifID", Value(m_stato.scheda)});
    c.colonne(col);
    Controparte d = controparteDi(c);
    if (tipoMod != valoreTipoMod(TipoModulo::TE))
        col.append({"nazID", Value(nazione(c.testo("nazDesc")))});
    if (tipoMod == valoreTipoMod(TipoModulo::RT) && c.flag("Privati")) {
        // modules of private persons are named after their municipality; an unknown one keeps the
        // import going under a generic name, and is said
        const std::optional<QString> nome =
            m_comune ? m_comune(d.prvIstat.toLong(), d.comIstat.toLong()) : std::nullopt;
        if (!nome && m_comune)
            nota(QStringLiteral("il modulo RT di privati del rifiuto %1 ha il comune %2/%3, che l'archivio "
                                "non ha: è stato chiamato \"PRIVATI\".")
                     .arg(c.testo("rifCod"))
                     .arg(d.prvIstat.toLong())
                     .arg(d.comIstat.toLong()));
        d.ragSoc = Value(nome ? *nome : QStringLiteral("PRIVATI"));
        col.append({"ragSoc", d.ragSoc});
    }
    inserisci("ModRif", col);
    registraDitta(d, tipoMod);
}

Controparte ImportaFile::controparteDi(const CampiRecord &c)
{
    const CampiLayout &l = c.campi();
    const auto testo = [&](NomeCampo n) { return l.ha(n) ? c.testoNull(n) : Value::null(); };
    Controparte d;
    d.codFisc = testo("codFisc");
    d.ragSoc = testo("ragSoc");
    d.prvIstat = Value(c.numero("prvIstat"));
    d.comIstat = Value(c.numero("comIstat"));
    d.via = testo("via");
    d.civico = testo("civico");
    d.cap = testo("cap"); // the intermediation modules carry no postcode
    return d;
}

void ImportaFile::leggiBC(const QByteArray &riga)
{
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"rifID", Value(m_stato.scheda)});
    col.append({"tipoMod", Value(valoreTipoMod(TipoModulo::RE))});
    CampiRecord(riga, "BC").colonne(col);
    inserisci("ModRif", col);
}

void ImportaFile::trovaModuloMG(const CampiRecord &c)
{
    const qint32 numero = c.numero("moduloMG");
    if (numero != m_ultimoMG || !m_mgRif.corrente) {
        m_ultimoMG = numero;
        nuovoModuloMG(m_mgRif, "ModRif", "mrID", "RecRif",
                      {{"rifID", Value(m_stato.scheda)}, {"tipoMod", Value(valoreTipoMod(TipoModulo::MG))}});
    } else {
        riprendiModuloMG(m_mgRif);
    }
}

void ImportaFile::nuovoModuloMG(ModuloMG &m, const char *tabella, const char *chiave, const char *operazioni,
                                QVector<QPair<const char *, Value>> colonne)
{
    scriviModuloMG(m);
    m.corrente = true;
    m.inSospeso = true;
    m.id = 0;
    m.tabella = tabella;
    m.chiave = chiave;
    m.operazioni = operazioni;
    m.colonne = std::move(colonne);
    m.righe.clear();
}

void ImportaFile::riprendiModuloMG(ModuloMG &m)
{
    if (m.inSospeso)
        return;
    m.inSospeso = true;
    m.colonne.clear();
    m.righe.clear();
}

void ImportaFile::ModuloMG::imposta(const char *colonna, const Value &v)
{
    for (auto &c : colonne)
        if (std::strcmp(c.first, colonna) == 0) {
            c.second = v;
            return;
        }
    colonne.append({colonna, v});
}

void ImportaFile::scriviModuloMG(ModuloMG &m)
{
    if (!m.inSospeso)
        return;
    m.inSospeso = false;
    if (m.id == 0) {
        m.id = inserisci(m.tabella, m.colonne);
    } else if (!m.colonne.isEmpty()) {
        // records of a module written already: the columns they brought
        QString sql = QStringLiteral("UPDATE %1 SET ").arg(QLatin1String(m.tabella));
        QList<Value> valori;
        for (const auto &c : m.colonne) {
            if (!valori.isEmpty())
                sql += QLatin1String(", ");
            sql += QLatin1String(c.first) + QLatin1String(" = ?");
            valori << c.second;
        }
        sql += QStringLiteral(" WHERE %1 = ?").arg(QLatin1String(m.chiave));
        valori << Value(m.id);
        m_cnn.execute(sql, valori);
    }
    for (const ModuloMG::Operazione &o : m.righe)
        aggiungiOperazione(m.operazioni, m.chiave, m.id, o.posizione, o.codice, o.qta, o.umi);
}

void ImportaFile::aggiungiOperazione(const char *tabella, const char *chiave, qint64 id, qint32 posizione,
                                     const QString &codice, Currency qta, qint32 umi)
{
    // the operation rows of a table, many a declaration, go through their insert prepared at the
    // first, their five values bound without a list of columns built for each
    Connection::Comando *comando = nullptr;
    for (Operazioni &o : m_operazioni)
        if (o.tabella == tabella && o.chiave == chiave)
            comando = &o.comando;
    if (!comando) {
        m_operazioni.append({tabella, chiave,
                             m_cnn.comando(QStringLiteral("INSERT INTO %1 (%2, Posizione, Codice, qta, Umi) "
                                                          "VALUES (?, ?, ?, ?, ?)")
                                               .arg(QLatin1String(tabella), QLatin1String(chiave)))});
        comando = &m_operazioni.last().comando;
    }
    try {
        Connection::lega(*comando, 0, Value(id));
        Connection::lega(*comando, 1, Value(posizione));
        Connection::lega(*comando, 2, Value(codice));
        Connection::lega(*comando, 3, Value(qta));
        Connection::lega(*comando, 4, Value(umi));
        m_cnn.esegui(*comando);
    } catch (const AppError &) {
        // which value the table refused, as for any other insert
        m_colonneOperazione.clear();
        m_colonneOperazione.append({chiave, Value(id)});
        m_colonneOperazione.append({"Posizione", Value(posizione)});
        m_colonneOperazione.append({"Codice", Value(codice)});
        m_colonneOperazione.append({"qta", Value(qta)});
        m_colonneOperazione.append({"Umi", Value(umi)});
        colonnaRifiutata(tabella, m_colonneOperazione);
        throw;
    }
}

void ImportaFile::operazioniD(const CampiRecord &c, ModuloMG &m, qint32 posizione)
{
    for (int k = 0; k < DisposalCellCount; ++k) {
        const Currency q = c.quantita("operazioneD", k);
        if (q.raw() > 0)
            m.righe.append({posizione, QString::fromLatin1(ListaD[k]), q, c.unita("operazioneD", k)});
    }
}

void ImportaFile::operazioniR(const CampiRecord &c, ModuloMG &m)
{
    static const std::array<QString, 13> codici = [] {
        std::array<QString, 13> r;
        for (int n = 1; n <= 13; ++n)
            r[size_t(n - 1)] = QStringLiteral("R%1").arg(n);
        return r;
    }();
    for (int k = 0; k < 13; ++k) {
        const Currency q = c.quantita("operazioneR", k);
        if (q.raw() > 0)
            m.righe.append({1, codici[size_t(k)], q, c.unita("operazioneR", k)});
    }
}

void ImportaFile::leggiBD(const QByteArray &riga)
{
    CampiRecord c(riga, "BD");
    trovaModuloMG(c);
    smaltimentoMG(c, m_mgRif);
}

void ImportaFile::leggiBE(const QByteArray &riga)
{
    CampiRecord c(riga, "BE");
    trovaModuloMG(c);
    recuperoMG(c, m_mgRif);
}

void ImportaFile::colonneMG(const CampiRecord &c, ModuloMG &m, std::initializer_list<NomeCampo> salvo)
{
    QVector<QPair<const char *, Value>> col;
    c.colonne(col, salvo);
    for (const auto &[colonna, valore] : std::as_const(col))
        m.imposta(colonna, valore);
}

void ImportaFile::smaltimentoMG(const CampiRecord &c, ModuloMG &m)
{
    // the module's columns the record carries (a waste card's plant type), then the landfill of the
    // disposal the flag says, always in tonnes, and the disposal operations
    colonneMG(c, m, {});
    const bool art191 = c.flag("art191");
    m.imposta(art191 ? "qta191" : "qtaDep", Value(c.quantita("qtaDiscarica")));
    m.imposta(art191 ? "umi191" : "umiDep", Value(2));
    m.imposta(art191 ? "disc191" : "discDep", Value(c.codice("classeDiscarica")));
    operazioniD(c, m, art191 ? 3 : 2);
}

void ImportaFile::recuperoMG(const CampiRecord &c, ModuloMG &m)
{
    colonneMG(c, m, {"qtaMod", "qtaSmalt"});
    operazioniR(c, m);
    quantitaMG(c, m);
}

void ImportaFile::quantitaMG(const CampiRecord &c, ModuloMG &m)
{
    const Currency qtaMod = c.quantita("qtaMod");
    const qint32 umiMod = c.unita("qtaMod");
    const Currency qtaSmalt = c.quantita("qtaSmalt");
    const qint32 umiSmalt = c.unita("qtaSmalt");
    if ((qtaMod + qtaSmalt).raw() > 0) {
        m.imposta("qtaMod", Value(qtaMod));
        m.imposta("umiMod", Value(umiMod));
        m.imposta("qtaSmalt", Value(qtaSmalt));
        m.imposta("umiSmalt", Value(umiSmalt));
    }
}

void ImportaFile::leggiDA(const QByteArray &riga)
{
    // the card number and the module counts are not stored
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"saID", Value(m_stato.dichiarazione)});
    CampiRecord(riga, "DA").colonne(col);
    m_stato.scheda = inserisci("SezInt", col);
}

void ImportaFile::leggiDB(const QByteArray &riga)
{
    CampiRecord c(riga, "DB");
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"intID", Value(m_stato.scheda)});
    c.colonne(col);
    col.append({"nazID", Value(nazione(c.testo("nazDesc")))});
    inserisci("ModInt", col);
    registraDitta(controparteDi(c), 1);
}

void ImportaFile::importaMateriali(const QByteArray &riga)
{
    const QByteArray sezione = CampiRecord(riga, "MA").testo("sezione").toLatin1();
    const auto g = m_materiali.constFind(sezione);
    if (g != m_materiali.constEnd())
        (*g)(riga);
}

void ImportaFile::colonneMateriali(const CampiRecord &c, const std::array<int, 21> &mappa,
                                   QVector<QPair<const char *, Value>> &col)
{
    for (int slot = 0; slot < 21; ++slot) {
        const int colonna = mappa[size_t(slot)];
        if (colonna <= 0 || colonna > 20)
            continue;
        col.append({expClass::ColonneQtaMateriali[colonna], Value(c.quantita("materiale", slot))});
        col.append({expClass::ColonneUmiMateriali[colonna], Value(c.unita("materiale", slot))});
    }
}

void ImportaFile::leggiMateriali(const QByteArray &riga, const char *tabella, const char *chiave, qint64 id,
                                 const std::array<int, 21> &mappa)
{
    if (tabella == TabellaDichiarazioni && m_materialiAnticipati) {
        // read ahead with the declaration's row, and stored with it
        m_materialiAnticipati = false;
        return;
    }
    CampiRecord c(riga, "MA");
    QVector<QPair<const char *, Value>> &colonne = colonneNuove();
    colonneMateriali(c, mappa, colonne);
    // the update depends on the table, its key and the map alone: its text is built once
    Connection::Comando *comando = nullptr;
    for (Aggiornamento &a : m_aggiornamenti)
        if (a.tabella == tabella && a.mappa == &mappa)
            comando = &a.comando;
    if (!comando) {
        QString assegna;
        for (const auto &col : std::as_const(colonne)) {
            if (!assegna.isEmpty())
                assegna += QLatin1String(", ");
            assegna += QLatin1String(col.first) + QLatin1String(" = ?");
        }
        m_aggiornamenti.append(
            {tabella, &mappa,
             m_cnn.comando(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                               .arg(QLatin1String(tabella), assegna, QLatin1String(chiave)))});
        comando = &m_aggiornamenti.last().comando;
    }
    int k = 0;
    for (const auto &col : std::as_const(colonne))
        Connection::lega(*comando, k++, col.second);
    Connection::lega(*comando, k, Value(id));
    m_cnn.esegui(*comando);
}

bool ImportaFile::leggiRiga(RigheFile &file, QByteArray &riga)
{
    if (m_avanti.empty())
        return file.leggi(riga);
    riga = std::move(m_avanti.front());
    m_avanti.pop_front();
    return true;
}

void ImportaFile::materialiInAnticipo(RigheFile &file, QVector<QPair<const char *, Value>> &col)
{
    m_materialiAnticipati = false;
    // a column of the materials already among the declaration's would be set twice
    for (const auto &c : std::as_const(col))
        if ((c.first[0] | 0x20) == 'm' && (c.first[1] | 0x20) == 's')
            return;
    // past the records of the waste cards, within a bound that keeps the lines held few
    constexpr size_t kRigheAvanti = 256;
    for (size_t i = 0;; ++i) {
        if (i == m_avanti.size()) {
            QByteArray r;
            if (i >= kRigheAvanti || !file.leggi(r))
                return;
            m_avanti.push_back(std::move(r));
        }
        const QByteArray &r = m_avanti[i];
        if (r.size() < 4)
            return;
        if (r[0] == 'B' && recordLayout(QByteArrayView(r).first(2)))
            continue;
        // the first record after them: the materials of the declaration, unless of another section
        // or shorter than its layout (then passed over as it always is)
        const RecordLayout *ma = recordLayout("MA");
        if (!r.startsWith("MA") || r.size() < ma->length)
            return;
        const CampiRecord c(r, "MA");
        if (c.testo("sezione") != QLatin1String("RIF"))
            return;
        colonneMateriali(c, expClass::MappaRIF, col);
        m_materialiAnticipati = true;
        return;
    }
}

qint32 ImportaFile::nazione(const QString &testo)
{
    const QString t = nazioneNelFile(testo);
    if (t.isEmpty() || t == QLatin1String("ITALIA"))
        return 0;
    if (!m_nazioniCaricate) {
        m_nazioniCaricate = true;
        Recordset rs;
        rs.open(QStringLiteral("SELECT nazID, nazDesc FROM Nazioni ORDER BY nazDesc"), m_cnn);
        // the field holds 20 characters: a longer name arrives cut (and trimmed) and is matched on its
        // first 20 characters
        for (; !rs.eof(); rs.moveNext())
            m_nazioni.append({rs.field(0).isNull() ? 0 : rs.field(0).toLong(),
                              rs.field(1).isNull() ? QString() : nazioneNelFile(rs.field(1).toString())});
    }
    for (const auto &n : m_nazioni)
        if (n.second == t)
            return n.first;
    return 0;
}

void ImportaFile::registraDitta(const Controparte &c, qint32 tipoMod)
{
    if (!m_salvaDitta || c.codFisc.isNull() || c.ragSoc.isNull())
        return;
    qint32 livello = 0;
    if (tipoMod != valoreTipoMod(TipoModulo::TE)) {
        const qint32 prv = c.prvIstat.isNull() ? 0 : c.prvIstat.toLong();
        const qint32 com = c.comIstat.isNull() ? 0 : c.comIstat.toLong();
        if (prv <= 0 || com <= 0)
            return;
        livello = 1;
    }
    // a firm registered earlier in the batch is in the registry: it is not looked up again
    QString chiave = c.codFisc.toString();
    for (QChar &ch : chiave)
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - (u'a' - u'A'));
    if (m_ditteRegistrate.contains(chiave))
        return;
    m_salvaDitta(c, livello);
    m_ditteRegistrate.insert(chiave);
}

} // namespace submission
