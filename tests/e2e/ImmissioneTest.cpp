// Every value a user enters reaches the file. A whole declaration is entered, then every field and
// grid cell of every card and module that takes a value (read from the windows themselves, page by
// page, as the other walks read them) is given a marker of its own, typed as a user types it, and
// the card saved; the declaration is then exported, and each marker is looked for in the file, at a
// field of a record cut by the file's layout, or in the checks' report, which then names the field
// and keeps the declaration from being exported. A marker found in neither is a value lost.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "Connection.h"
#include "GrigliaSezione.h"
#include "GridTable.h"
#include "MessageBoxes.h"
#include "Globals.h"
#include "ModuloForm.h"
#include "Recordset.h"
#include "SubmissionLayout.h"
#include "TipiModulo.h"
#include "dbClass.h"
#include "expClass.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxText.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// A marker entered into one field or cell: what was typed and how the file shows it.
struct Marcatore
{
    Marcatore(const QString &d, const QString &c, TipoCampo t) : dove(d), campo(c), tipo(t) {}
    QString dove;  // window, page and field, as a person names them
    QString campo; // the column or grid column it was entered into
    TipoCampo tipo;
    QString testo;     // as typed
    double numero = 0; // a number's value
    QString data;      // a date as the file writes it (yyyymmdd)
    bool salvato = false;
    QString nome;  // how the checks name the field, when not by its value
    int unita = 0; // a quantity's unit, when its picker or cell was given one (2: tonnes)
};

// Answers every box with its default button and keeps its text: the walk counts what each box said.
class RispostaAiBox : public MessageBoxResponder
{
public:
    int respond(const MessageBoxRecord &box) override
    {
        testi << box.text;
        // a question is answered No: the walk changes nothing but what it types (a window closed
        // after a refused save drops what it holds; a code typed back does not start a new card)
        const int insieme = box.style & 0x0F;
        if (insieme == 3 || insieme == 4)
            return answer::No;
        return ScriptedMessageBoxes::defaultAnswer(box.style);
    }
    void notice(const QString &text) override { testi << text; }
    QStringList testi;
};

// A field of a record of the file, as cut by the layout.
struct CampoDelFile
{
    QByteArray tipo;
    QByteArray nome;
    QByteArray colonna;
    QByteArray contenuto;
    submission::FieldKind kind;
    QByteArray unita = {}; // the unit cell after a quantity
};

class Immissione : public Percorso
{
protected:
    // The marker of the n-th field: a text of capitals (or digits where the box takes only digits)
    // within the box's length, a number within its digits, a date of the year.
    static QString testoSegno(int n, int lunghezza, bool cifre)
    {
        QString s;
        if (cifre) {
            s = QString::number(90000 + n);
        } else {
            s = QStringLiteral("QZ");
            for (int k = n; k > 0; k /= 26)
                s += QChar(u'A' + k % 26);
        }
        return lunghezza > 0 && s.size() > lunghezza ? s.right(lunghezza) : s;
    }

    void caselle(CardForm *finestra, const QString &dove)
    {
        const QList<slxText *> tutte = finestra->findChildren<slxText *>();
        for (slxText *t : tutte) {
            // a box shown above the pages takes its marker once; a key the window was opened on (a
            // waste code, a counterpart's tax code: a box of no column that holds a value) names the
            // card and is no value of it
            if (!t->isVisible() || !t->Enabled() || t->Locked() || t->tipo() == TipoCampo::Unita ||
                m_fatti.contains(t) || (t->Field().isEmpty() && !t->Text().isEmpty()))
                continue;
            m_fatti.insert(t);
            Marcatore s{dove + QStringLiteral(": ") + (t->Field().isEmpty() ? t->objectName() : t->Field()),
                        t->Field(), t->tipo()};
            const int n = ++m_numero;
            switch (t->tipo()) {
            case TipoCampo::Testo: {
                // only digits when the box takes no capitals (bit 2)
                const bool cifre = (t->Characters() & 2) == 0 && (t->Characters() & 8) != 0;
                s.testo = testoSegno(n, t->MaxLength(), cifre);
                break;
            }
            case TipoCampo::Data: {
                // a later field an earlier date: a date of issue comes after the one before it
                const QDate d = QDate(2014, 12, 31).addDays(-(n % 365));
                s.testo = d.toString(QStringLiteral("dd/MM/yyyy"));
                s.data = d.toString(QStringLiteral("yyyyMMdd"));
                break;
            }
            case TipoCampo::Intero: {
                // as many digits as the box takes, so that no count or code of the file holds it by
                // chance: 9 followed by the marker's number
                const int cifre = std::min(9, std::max(1, t->IntDigits()));
                const qint64 tetto = qint64(std::pow(10.0, cifre));
                s.numero = cifre >= 5 ? double(9 * tetto / 10 + n) : double(n % tetto == 0 ? 1 : n % tetto);
                s.testo = QString::number(qint64(s.numero));
                break;
            }
            default: {
                const int dec = std::min(3, t->DecDigits());
                const double frazione = dec >= 3 ? 0.123 : dec == 2 ? 0.12 : dec == 1 ? 0.1 : 0;
                s.numero = n + frazione;
                s.testo = QString::number(n) +
                          (dec > 0 ? u',' + QString::number(frazione, 'f', dec).mid(2) : QString());
                break;
            }
            }
            const Value prima = t->Value();
            const QString primoTesto = t->Text();
            const qsizetype detti = m_risposte.testi.size();
            if (!digita(t, s.testo)) {
                // a code of a list (an activity, an EC regulation code) refuses a marker, with a word,
                // and takes the last code of its list
                EXPECT_GT(m_risposte.testi.size(), detti) << s.dove.toStdString() << ": refused in silence";
                t->setValue(prima);
                esci(t);
                const QString codice = codiceDellaLista(t->Field());
                if (codice.isEmpty() || codice == primoTesto || !digita(t, codice)) {
                    ADD_FAILURE() << s.dove.toStdString() << ": no code of its list taken";
                    t->setValue(prima);
                    esci(t);
                    continue;
                }
                s.testo = codice;
            }
            // a quantity's unit picker takes the tonne
            if (t->tipo() == TipoCampo::Decimale &&
                t->Field().startsWith(QLatin1String("qta"), Qt::CaseInsensitive))
                s.unita = tonnellate(finestra, QStringLiteral("umi") + t->Field().mid(3));
            m_segni << s;
            m_finestra << qsizetype(m_segni.size() - 1);
        }
    }

    // The last code of the list a box of codes takes, by its column.
    static QString codiceDellaLista(const QString &colonna)
    {
        const struct
        {
            const char *colonna, *sql;
        } liste[] = {{"attIstat", "SELECT MAX(attCod) FROM Attivita"},
                     {"RegCE", "SELECT MAX(crcCod) FROM CodRegCE"}};
        for (const auto &l : liste)
            if (colonna.compare(QLatin1String(l.colonna), Qt::CaseInsensitive) == 0) {
                Recordset rs;
                rs.open(QString::fromLatin1(l.sql), db->vekCnn);
                return rs.eof() ? QString() : rs.field(0).toString();
            }
        return QString();
    }

    // The unit picker of column `colonna`, when the page shows one that takes a value, given "t" as a
    // user types it; answers 2 when it took it, 0 when there is none.
    static int tonnellate(CardForm *finestra, const QString &colonna)
    {
        const QList<comboKgt *> tutte = finestra->findChildren<comboKgt *>();
        for (comboKgt *k : tutte) {
            if (k->Field().compare(colonna, Qt::CaseInsensitive) != 0 || !k->isVisible() || !k->Enabled() ||
                k->Locked())
                continue;
            attiva();
            k->setFocus(Qt::TabFocusReason);
            flushEvents();
            digitaTasti(QStringLiteral("t"));
            esci(k);
            EXPECT_EQ(k->Value(), 2) << colonna.toStdString();
            return k->Value() == 2 ? 2 : 0;
        }
        return 0;
    }

    void griglie(CardForm *finestra, const QString &dove)
    {
        const QList<slxGrid *> tutte = finestra->findChildren<slxGrid *>();
        for (slxGrid *g : tutte) {
            if (!g->isVisible() || !g->Enabled() || g->Rows() <= 0)
                continue;
            const int codice = g->CodeCol();
            for (int c = 1; c <= g->Cols(); ++c) {
                const std::shared_ptr<gridColumn> col = g->ColumnHeader(c);
                if (!col || !col->Visible || !col->Editable || !tipoNumerico(col->FieldType) ||
                    g->hfg()->ColWidth(c) <= 0)
                    continue;
                for (int r = 1; r <= g->Rows(); ++r) {
                    if (g->hfg()->RowHeight(r) <= 0)
                        continue;
                    const QString riga =
                        codice >= 0 ? g->hfg()->TextMatrix(r, codice).trimmed() : QString::number(r);
                    const int n = ++m_numero;
                    Marcatore s{dove + QStringLiteral(": ") + col->Caption.simplified() +
                                    QStringLiteral(" of ") + (riga.isEmpty() ? QString::number(r) : riga),
                                col->Caption.simplified(), col->FieldType};
                    if (col->FieldType == TipoCampo::Intero) {
                        s.numero = n;
                        s.testo = QString::number(n);
                    } else {
                        s.numero = n + 0.123;
                        s.testo = QString::number(n) + QStringLiteral(",123");
                    }
                    const Value prima = g->TextMatrix(r, c);
                    attiva();
                    digitaCella(g, r, c, s.testo);
                    if (g->Editing())
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    flushEvents();
                    if (std::abs(g->TextMatrix(r, c).toDouble() - s.numero) > 0.0005) {
                        // a cell that takes no value: what it held stays
                        EXPECT_EQ(g->TextMatrix(r, c), prima) << s.dove.toStdString();
                        continue;
                    }
                    // the unit cell after the quantity takes the tonne
                    const std::shared_ptr<gridColumn> u = g->ColumnHeader(c + 1);
                    if (c < g->Cols() && u && u->Visible && u->FieldType == TipoCampo::Unita &&
                        g->hfg()->ColWidth(c + 1) > 0) {
                        attiva();
                        vaiA(g, r, c + 1);
                        digitaTasti(QStringLiteral("t"));
                        if (g->Editing())
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                        flushEvents();
                        EXPECT_EQ(g->TextMatrix(r, c + 1).toLong(), 2) << s.dove.toStdString();
                        if (g->TextMatrix(r, c + 1).toLong() == 2)
                            s.unita = 2;
                    }
                    m_segni << s;
                    m_finestra << qsizetype(m_segni.size() - 1);
                }
            }
        }
    }

    // Every box of the page that is not ticked is ticked, as a user's click ticks it: the fields it
    // enables take a value too.
    static void spunte(CardForm *finestra)
    {
        const QList<QCheckBox *> tutte = finestra->findChildren<QCheckBox *>();
        for (QCheckBox *c : tutte)
            if (c->isVisible() && c->isEnabled() && !c->isChecked()) {
                attiva();
                QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
                flushEvents();
            }
    }

    // A picker of a list left empty takes its first value, as a user chooses it: a choice some
    // fields ask for (a country abroad) before the window may be saved.
    static void liste(CardForm *finestra)
    {
        const QList<slxCombo *> tutte = finestra->findChildren<slxCombo *>();
        for (slxCombo *c : tutte) {
            if (!c->isVisible() || !c->Enabled() || c->Locked() || !c->Text().isEmpty() || c->Count() == 0)
                continue;
            const QString primo = c->List(0).isEmpty() && c->Count() > 1 ? c->List(1) : c->List(0);
            attiva();
            EXPECT_TRUE(scegliNome(c, c->innerList()->lineEdit(), primo)) << primo.toStdString();
        }
    }

    // Every field of the page gets its marker, then the window is saved.
    void pagina(CardForm *finestra, const QString &dove)
    {
        m_finestra.clear();
        if (finestra != m_ultima) {
            m_fatti.clear();
            m_ultima = finestra;
        }
        spunte(finestra);
        liste(finestra);
        caselle(finestra, dove);
        griglie(finestra, dove);
        if (m_finestra.isEmpty())
            return;
        m_finestre << finestra->windowTitle();
        attiva();
        const qsizetype detti = m_risposte.testi.size();
        if (finestra->modificato() && finestra->pulsanteSalva()->Enabled()) {
            finestra->pulsanteSalva()->Click();
            flushEvents();
        }
        const bool salvato = !finestra->modificato();
        for (qsizetype i : std::as_const(m_finestra))
            m_segni[i].salvato = salvato;
        if (!salvato)
            m_rifiutatiAlSalvataggio << dove + QStringLiteral(": ") +
                                            m_risposte.testi.mid(detti).join(QStringLiteral(" / "));
    }

    // The records of the file, each field cut by its layout.
    static QList<CampoDelFile> campiDelFile(const QByteArray &file)
    {
        QList<CampoDelFile> out;
        for (const QByteArray &riga : file.split('\n')) {
            const QByteArray r = riga.endsWith('\r') ? riga.chopped(1) : riga;
            const submission::RecordLayout *l = submission::recordLayout(r.left(2));
            if (!l)
                continue;
            for (const submission::FieldSpec &f : l->fields) {
                const QByteArray contenuto = r.mid(f.start - 1, f.width);
                if (f.kind == submission::FieldKind::Unit && !out.isEmpty() &&
                    out.last().kind == submission::FieldKind::Quantity)
                    out.last().unita = contenuto;
                out << CampoDelFile{l->type, f.name, f.colonna, contenuto, f.kind};
            }
        }
        return out;
    }

    static bool trovato(const Marcatore &s, const CampoDelFile &f)
    {
        switch (s.tipo) {
        case TipoCampo::Testo:
            return f.kind == submission::FieldKind::Text &&
                   QString::fromLatin1(f.contenuto).trimmed().compare(s.testo, Qt::CaseInsensitive) == 0;
        case TipoCampo::Data:
            return f.contenuto == s.data.toLatin1();
        case TipoCampo::Intero:
            return (f.kind == submission::FieldKind::Number || f.kind == submission::FieldKind::Text) &&
                   !f.contenuto.trimmed().isEmpty() && f.contenuto.trimmed().toLongLong() == qint64(s.numero);
        default:
            if (f.kind != submission::FieldKind::Quantity)
                return false;
            QByteArray c = f.contenuto;
            c.replace(',', '.');
            return std::abs(c.toDouble() - s.numero) < 0.0005 &&
                   (s.unita == 0 || f.unita == QByteArray::number(s.unita));
        }
    }

    // The landfill operations of the management modules' disposal grids take no value; one that an
    // older database holds there has no cell in the file: the checks name it, with its grid.
    void discaricaGiaSalvata()
    {
        const struct
        {
            const char *moduli, *chiave, *righe, *finestra;
        } tabelle[] = {{"ModRif", "mrID", "RecRif", "Modulo MG"},
                       {"ModVfu", "mvID", "RecModVfu", "Modulo MG-VEIC"},
                       {"ModImb", "mbID", "RecModImb", "Modulo MG-IMB"},
                       {"ModRaee", "msrID", "RecModRaee", "Modulo MG-RAEE"}};
        for (const auto &t : tabelle) {
            const QString chiave = QString::fromLatin1(t.chiave);
            const qint64 id = conta(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE tipoMod = %3")
                                        .arg(chiave, QString::fromLatin1(t.moduli))
                                        .arg(valoreTipoMod(TipoModulo::MG)));
            ASSERT_GT(id, 0) << t.moduli;
            for (const char *codice : {"D1", "D5", "D12"})
                for (const int posizione : {2, 3}) {
                    const QString griglia = posizione == 3 ? QStringLiteral("Smaltimento art. 191")
                                                           : QStringLiteral("Smaltimento");
                    Marcatore s{QString::fromLatin1(t.finestra) + QStringLiteral(" - ") + griglia +
                                    QStringLiteral(", stored before: ") + QString::fromLatin1(codice),
                                QString(), TipoCampo::Decimale};
                    const int n = ++m_numero;
                    s.numero = n + 0.123;
                    s.testo = QString::number(n) + QStringLiteral(",123");
                    s.salvato = true;
                    s.nome = QStringLiteral("operazione %1 (%2)").arg(QString::fromLatin1(codice), griglia);
                    db->vekCnn.execute(
                        QStringLiteral("INSERT INTO %1 (%2, Posizione, Codice, qta, Umi) "
                                       "VALUES (?, ?, ?, ?, 1)")
                            .arg(QString::fromLatin1(t.righe), chiave),
                        {Value(id), Value(posizione), Value(QString::fromLatin1(codice)), Value(s.numero)});
                    m_segni << s;
                }
        }
    }

    QSet<QString> m_finestre; // the windows whose fields took a marker
    int m_numero = 0;
    QPointer<CardForm> m_ultima;
    QSet<const QObject *> m_fatti; // the boxes of the window given a marker
    QList<Marcatore> m_segni;
    QList<qsizetype> m_finestra; // the markers of the page being entered
    QStringList m_rifiutatiAlSalvataggio;
    RispostaAiBox m_risposte;
};

TEST_F(Immissione, EveryValueEnteredReachesItsFieldInTheFileOrIsNamedByTheChecks)
{
    ASSERT_NO_FATAL_FAILURE(dichiarazioneIntera());
    MessageBoxes::setResponder(&m_risposte);
    for (QAction *voce : vociSchede())
        schedaEModuli(voce->objectName().toLatin1().constData(),
                      [&](CardForm *finestra, const QString &t) { pagina(finestra, t); });
    MessageBoxes::setResponder(&m_app.boxes);
    m_app.boxes.clear();
    // every card and module was entered (module TE of card RIF holds its transporter alone, the key
    // it was opened on)
    const char *const finestre[] = {"SA1",
                                    "Scheda SA-AUT",
                                    "Scheda MAT",
                                    "Scheda RIF",
                                    "Scheda INT",
                                    "Scheda AUT",
                                    "Scheda ROT",
                                    "Scheda FRA",
                                    "Scheda IMB",
                                    "Scheda TRA-RAEE",
                                    "Scheda CR-RAEE",
                                    "Modulo RT",
                                    "Modulo DR",
                                    "Modulo MG",
                                    "Modulo RE",
                                    "Modulo UO",
                                    "Modulo UD",
                                    "Modulo RT-VEIC",
                                    "Modulo DR-VEIC",
                                    "Modulo TE-VEIC",
                                    "Modulo MG-VEIC",
                                    "Modulo RT-IMB",
                                    "Modulo DR-IMB",
                                    "Modulo TE-IMB",
                                    "Modulo MG-IMB",
                                    "Modulo RT-RAEE",
                                    "Modulo DR-RAEE",
                                    "Modulo TE-RAEE",
                                    "Modulo MG-RAEE"};
    for (const char *f : finestre) {
        const QString titolo = QString::fromLatin1(f);
        EXPECT_TRUE(std::any_of(m_finestre.begin(), m_finestre.end(),
                                [&titolo](const QString &t) {
                                    return t == titolo || t.startsWith(titolo + QStringLiteral(" - "));
                                }))
            << f << " took no marker";
    }
    discaricaGiaSalvata();

    // the checks of the declaration, then the file the export writes
    verifica();
    QBuffer file;
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    {
        expClass writer(db->vekCnn, 2014);
        ASSERT_TRUE(writer.startExport(&file)) << writer.lastError().toStdString();
        EXPECT_TRUE(writer.addDichiarazione(m_saID)) << writer.lastError().toStdString();
        EXPECT_TRUE(writer.endExport(false)) << writer.lastError().toStdString();
    }
    const QList<CampoDelFile> campi = campiDelFile(file.data());
    // the names of the fields of each record type: a box bound to a column that names a field of the
    // record it is found in is found at that field; any other at a field of its kind (a grid's cell,
    // a module's landfill quantity in the landfill field of its record)
    QHash<QByteArray, QSet<QByteArray>> nomi;
    for (const CampoDelFile &f : campi)
        nomi[f.tipo] << f.nome.toLower() << f.colonna.toLower();

    // the errors of the report, which keep the declaration from being exported: a value a warning
    // quotes is not named as one the file leaves out
    QString errori;
    bool inErrore = false;
    for (const QString &riga : m_report.split(u'\n')) {
        if (riga.startsWith(QLatin1String("**ERRORE**")))
            inErrore = true;
        else if (riga.startsWith(QLatin1String("ATTENZIONE ")))
            inErrore = false;
        if (inErrore)
            errori += riga + u'\n';
    }

    int nelFile = 0, nominati = 0;
    for (const Marcatore &s : std::as_const(m_segni)) {
        const QByteArray suo = s.campo.toLatin1().toLower();
        QStringList altrove;
        bool c = false;
        for (const CampoDelFile &f : campi)
            if (trovato(s, f)) {
                if (suo.isEmpty() || !nomi.value(f.tipo).contains(suo) || f.nome.toLower() == suo ||
                    f.colonna.toLower() == suo) {
                    c = true;
                    break;
                }
                altrove << QString::fromLatin1(f.tipo + ' ' + f.nome);
            }
        if (c) {
            ++nelFile;
            continue;
        }
        // a field the checks name by its place (the same words for each module of a kind) is named
        // once for each marker of that place
        const int volte = int(std::count_if(m_segni.begin(), m_segni.end(),
                                            [&s](const Marcatore &m) { return m.nome == s.nome; }));
        if (s.nome.isEmpty() ? errori.contains(s.testo) : errori.count(s.nome) >= volte) {
            ++nominati;
            continue;
        }
        ADD_FAILURE() << s.dove.toStdString() << " \"" << s.testo.toStdString() << "\""
                      << (s.salvato ? "" : " (not saved)") << ": neither in the file"
                      << (altrove.isEmpty()
                              ? std::string()
                              : " at its field (found at " + altrove.join(u',').toStdString() + ")")
                      << " nor named by the checks";
    }
    for (const QString &r : std::as_const(m_rifiutatiAlSalvataggio))
        ADD_FAILURE() << "a save refused: " << r.toStdString();
    std::cout << "Fields tried: " << m_segni.size() << ", found in the file: " << nelFile
              << ", named by the checks: " << nominati << "\n";
}

} // namespace
