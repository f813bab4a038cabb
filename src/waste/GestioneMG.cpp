/*
 * Builds the tabbed body of a management module and carries its values between the controls and a
 * record. `costruisciSchede` comes first, since its panels are the parents of the grids and
 * landfill frames; `costruisciGriglie` then creates `m_operazioni`, on which the grid loads,
 * checks and saves depend, and `leggiCodici` gives the grids their rows before stored operations
 * are loaded. Landfill quantities belong in the frames, so the disposal grids turn them away while
 * a cell is edited. User edits mark the form changed, `controlla` tests the whole, and
 * `scriviModulo` stores it.
 */
#include "GestioneMG.h"

#include "CardForm.h"
#include "Currency.h"
#include "Globals.h"
#include "Format.h"
#include "GridTable.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "OperazioniDiscarica.h"
#include "Recordset.h"
#include "Twips.h"
#include "ValoriUniti.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QCheckBox>
#include <QTabBar>

namespace {

// In twips, like the other design measures; shared by the labels and quantity boxes built here.
constexpr int kHGestioneMG = 330;

// Landfill classes of the three boxes of a group.
constexpr qint32 kClassi[3] = {6, 7, 8};

const QString kPrefisso = QStringLiteral("Attenzione,\r");
const QString kClasseSenzaQuantita =
    QStringLiteral("è stata indicata la classificazione della discarica, ma non la quantità depositata.");

// The landfill operations of the disposal grids take no value: where landfill is entered.
const QString kDiscaricaNelRiquadro = QStringLiteral(
    "la quantità depositata in discarica si scrive nel riquadro \"Deposito definitivo effettuato "
    "nell'unità locale\", con la classificazione della discarica.");

// Grid rows count from 1 and column 0 holds the operation code. A row outside the grid answers
// false, so callers may pass the current row unchecked.
bool rigaDiscarica(const slxGrid *g, qint32 riga)
{
    return riga >= 1 && riga <= g->Rows() && operazioneDiscarica(nvlStr(g->TextMatrix(riga, 0)));
}

} // namespace

GestioneMG::GestioneMG(CardForm *form) : m_form(form) {}

QTabBar *GestioneMG::costruisciSchede(int left, int top, int width, int height)
{
    m_ts = new QTabBar(m_form);
    for (const char *t : {"Recupero", "Smaltimento", "Smaltimento art. 191", "Giacenza al 31/12"})
        m_ts->addTab(QString::fromUtf8(t));
    m_ts->setExpanding(false);
    m_ts->setGeometry(CardForm::twips(left, top, width, height));
    m_form->schedeDaTastiera(m_ts);
    // Connected after the tabs are added, because adding the first one already signals a current
    // tab while the panels do not exist. The form is the context object, so the connection ends
    // with the form and this object must last as long as the form can send signals.
    QObject::connect(m_ts, &QTabBar::currentChanged, m_form, [this](int i) { mostraPannello(i); });
    for (int i = 0; i < 4; ++i) {
        m_pan[i] = new slxLabel(m_form);
        m_pan[i]->setAppearance(0);
        // Panel and tab share the same index; showing only panel 0 matches the initial
        // `m_tabCorrente`.
        m_pan[i]->setVisible(i == 0);
    }
    return m_ts;
}

void GestioneMG::costruisciGriglie(const DisegnoGriglia &d)
{
    // Kept for `leggiCodici`, which runs later without the design data.
    m_testoDescrizione = d.testoDescrizione;
    costruisciGriglia(0, QStringLiteral("Operazioni di recupero"), d);
    costruisciGriglia(1, QStringLiteral("Operazioni di smaltimento"), d);
    costruisciGriglia(2, QStringLiteral("Smaltimento art. 191"), d);
    // `griglie()` copies the three pointers, so the grids must exist by now. The refresh callback
    // registered next needs this object in turn.
    m_operazioni = std::make_unique<GriglieOperazioni>(griglie());
    m_form->dopoOgniScrittura([this]() { m_operazioni->rinfresca(); });
}

void GestioneMG::costruisciGriglia(int i, const QString &titolo, const DisegnoGriglia &d)
{
    auto *g = new slxGrid(m_pan[i]);
    m_slg[i] = g;
    GriglieOperazioni::prepara(g, titolo, d.descrizione, d.quantita, d.umi,
                               d.intestazioneCodice ? QString::fromLatin1(d.intestazioneCodice) : QString());
    // an edit left with another value marks the module changed
    QObject::connect(g, &slxGrid::RequestEdit, m_form, [this, g, i](bool &cancel, int &, Value &valore) {
        // The value at the start of the edit, which `ValidateEdit` compares with the result. One
        // field serves the three grids, so it always refers to the latest edit requested.
        m_valoreCella = valore;
        // the landfill rows of a disposal grid take no value; one an older database holds there can
        // only be taken out
        if (i == 0 || !rigaDiscarica(g, g->Row()))
            return;
        // Column 2 is the quantity. On a landfill row the edit opens only there, and only while a
        // nonzero quantity is present; the unit in column 3 stays closed.
        if (g->Col() == 2 && nvlCur(g->TextMatrix(g->Row(), 2)) != Currency())
            return;
        cancel = true;
        g->refuseEdit(
            QStringLiteral("Attenzione, le operazioni D1, D5 e D12 non si indicano nella griglia: ") +
            kDiscaricaNelRiquadro);
    });
    // With 5 stored on D1, leaving 5 passes without marking the module, 0 is accepted and marks
    // it, 3 is refused. The refusal returns before the mark, so a rejected value does not make the
    // module look changed.
    QObject::connect(g, &slxGrid::ValidateEdit, m_form, [this, g, i](bool &cancel, Value &valore) {
        // a value an older database holds there may stay as it is, or be taken out
        if (i > 0 && rigaDiscarica(g, g->Row()) && nvlCur(valore) != Currency() && valore != m_valoreCella) {
            cancel = true;
            g->refuseEdit(QStringLiteral("Attenzione, su D1, D5 e D12 la griglia accetta solo 0: ") +
                          kDiscaricaNelRiquadro);
            return;
        }
        if (valore != m_valoreCella)
            m_form->setModificato();
    });
    m_form->controllaAllUscita(g);
}

void GestioneMG::costruisciDiscariche(const DisegnoDiscarica &d)
{
    // Index 0 is the ordinary disposal frame and 1 the art. 191 one. The same index picks the
    // quantity box, as `QtaDiscarica` and `QtaDiscarica191` are 0 and 1, while the panel is one
    // higher because panel 0 is recovery.
    costruisciDiscarica(0, d, m_chkDisc);
    costruisciDiscarica(1, d, m_chk191);
}

void GestioneMG::costruisciDiscarica(int i, const DisegnoDiscarica &d, QCheckBox **classi)
{
    // Built at top 0; the form places it vertically when it lays the panel out.
    slxLabel *f = m_form->cornice(
        m_pan[i + 1],
        QStringLiteral("Deposito definitivo effettuato nell'unità locale (operazioni D1, D5, D12)"), d.left,
        0, d.width, d.height);
    m_frmDep[i] = f;
    m_form->etichetta(f, QStringLiteral("Quantità depositata in discarica nell'anno:"), d.xEtichetta,
                      d.yEtichetta, d.xQuantita - d.xEtichetta - 60, kHGestioneMG);
    m_slt[i] =
        m_form->casella(f, {d.xQuantita, d.yQuantita, d.wQuantita, kHGestioneMG, i == 0 ? "qtaDep" : "qta191",
                            CampoTesto::Decimale, 7, 3, true, 1, 0, nullptr});
    m_form->controllaAllUscita(m_slt[i]);
    m_form->etichetta(f, QStringLiteral("t"), d.xT, d.yEtichetta, 300, kHGestioneMG);
    m_form->etichetta(f, QStringLiteral("Classificazione della discarica (D.Lgs. 36/2003):"), d.xEtichetta,
                      d.yClasse, d.xCaselle[0] - d.xEtichetta - 60, kHGestioneMG);
    const char *captions[3] = {"rifiuti pericolosi", "rifiuti non pericolosi", "rifiuti inerti"};
    // The order of the captions must match `kClassi`: box 0 stands for 6, box 1 for 7, box 2 for
    // 8.
    for (int k = 0; k < 3; ++k) {
        classi[k] = m_form->spunta(f, QString::fromUtf8(captions[k]), d.xCaselle[k], d.yCaselle,
                                   d.wCaselle[k], d.hCaselle);
        // Uses `clicked` rather than `toggled`, so loading a record or clearing the group does not
        // count as a user's change.
        QObject::connect(classi[k], &QCheckBox::clicked, m_form,
                         [this, classi, k](bool spuntata) { classeCliccata(classi, k, spuntata); });
    }
}

// `i` must be `GiacenzaRecupero` or `GiacenzaSmaltimento`, since the tables are indexed by its
// distance from the former: `GiacenzaSmaltimento` gives 1, hence "qtaSmalt" and "umiSmalt".
void GestioneMG::rigaGiacenza(QWidget *cornice, Casella i, const DisegnoGiacenza &d)
{
    const char *testi[2] = {"Quantità in giacenza al 31/12 da avviare a recupero",
                            "Quantità in giacenza al 31/12 da avviare a smaltimento"};
    const char *colonne[2][2] = {{"qtaMod", "umiMod"}, {"qtaSmalt", "umiSmalt"}};
    m_form->etichetta(cornice, QString::fromUtf8(testi[i - GiacenzaRecupero]), d.xEtichetta, d.yEtichetta,
                      d.wEtichetta, kHGestioneMG);
    m_slt[i] = m_form->casella(cornice, {d.xQuantita, d.yQuantita, d.wQuantita, kHGestioneMG,
                                         colonne[i - GiacenzaRecupero][0], CampoTesto::Decimale, 7, 3, true,
                                         1, 0, nullptr});
    m_form->controllaAllUscita(m_slt[i]);
    // Only the two stock entries of `m_kgt` are filled; the landfill ones stay null, as those
    // quantities have a fixed unit.
    m_kgt[i] = new comboKgt(cornice);
    m_kgt[i]->setGeometry(CardForm::twips(d.xUnita, d.yUnita, d.wUnita, d.hUnita));
    m_kgt[i]->setField(QString::fromLatin1(colonne[i - GiacenzaRecupero][1]));
    m_form->controllaAllUscita(m_kgt[i]);
}

// --- operations of the code list ---

void GestioneMG::leggiCodici()
{
    // an R operation has a row in the recovery grid, a D operation one in each disposal grid
    m_operazioni->riempi(
        QStringLiteral("SELECT codType, codAlfa, codDesc FROM Codici WHERE (codType > 0 AND codType < 3) "
                       "ORDER BY codType, codNumb"),
        [](int tipo) {
            // The query returns only types 1 and 2, so the second branch means type 2. Both
            // disposal grids receive the same rows in the same order, which keeps an operation at
            // one row index in both.
            return tipo == 1 ? QVector<int>{0} : QVector<int>{1, 2};
        },
        m_testoDescrizione);
    // the cells of the landfill rows, which take no value, look like the grid's frozen cells
    for (slxGrid *g : {m_slg[1], m_slg[2]})
        for (qint32 r = 1; r <= g->Rows(); ++r)
            if (rigaDiscarica(g, r))
                for (int c : {2, 3})
                    g->hfg()->setCellBackColor(r, c, g->BackColorFixed());
}

// --- tabs and boxes ---

void GestioneMG::mostraPannello(int indice)
{
    // Returning early on the current tab matters because the code below hides the old panel before
    // showing the new one. The range check covers the -1 a tab bar reports when it has no current
    // tab.
    if (indice == m_tabCorrente || indice < 0 || indice > 3)
        return;
    m_pan[m_tabCorrente]->hide();
    m_tabCorrente = indice;
    m_pan[indice]->show();
}

void GestioneMG::primaScheda()
{
    // The panel is not touched here: the tab bar's signal leads to `mostraPannello`, which keeps
    // strip, panel and `m_tabCorrente` together.
    if (m_tabCorrente != 0)
        m_ts->setCurrentIndex(0);
}

void GestioneMG::classeCliccata(QCheckBox **gruppo, int indice, bool spuntata)
{
    if (m_form->inCaricamento())
        return;
    // the boxes of a group exclude each other (a box set from code raises no click)
    if (spuntata) {
        // Runs only when a box is ticked. Unticking the ticked one leaves the group with no class,
        // which is allowed until `controlla` finds a quantity beside it.
        for (int k = 0; k < 3; ++k) {
            if (k != indice)
                gruppo[k]->setChecked(false);
        }
    }
    m_form->setModificato();
}

// Answers the code of the first ticked box, so 7 when only the second is ticked, and 0 when none
// is.
qint32 GestioneMG::classe(QCheckBox *const *gruppo)
{
    for (int k = 0; k < 3; ++k) {
        if (gruppo[k]->isChecked())
            return kClassi[k];
    }
    return 0;
}

void GestioneMG::spuntaClasse(QCheckBox **gruppo, const Value &codice)
{
    // Null becomes 0, which matches no box. Any code other than 6, 7 or 8 likewise clears the
    // whole group.
    const qint32 c = codice.isNull() ? 0 : codice.toLong();
    for (int k = 0; k < 3; ++k)
        gruppo[k]->setChecked(c == kClassi[k]);
}

// --- record logic ---

void GestioneMG::azzera()
{
    pulisciGriglie();
    for (slxText *t : m_slt)
        t->setValue(Value(0));
    // 1 is the code for Kg. Only the stock quantities have a picker to reset.
    m_kgt[GiacenzaRecupero]->setValue(Value(1));
    m_kgt[GiacenzaSmaltimento]->setValue(Value(1));
    for (int k = 0; k < 3; ++k) {
        m_chkDisc[k]->setChecked(false);
        m_chk191[k]->setChecked(false);
    }
}

void GestioneMG::caricaValori(const Recordset &rs)
{
    // A null quantity is shown as 0. The landfill units are not read, since `scriviValori` writes
    // them as tonnes whatever the row held.
    m_slt[QtaDiscarica]->setValue(Value(nvlCur(rs.field(QStringLiteral("qtaDep")))));
    m_slt[QtaDiscarica191]->setValue(Value(nvlCur(rs.field(QStringLiteral("qta191")))));
    m_slt[GiacenzaRecupero]->setValue(Value(nvlCur(rs.field(QStringLiteral("qtaMod")))));
    m_kgt[GiacenzaRecupero]->setValue(rs.field(QStringLiteral("umiMod")));
    m_slt[GiacenzaSmaltimento]->setValue(Value(nvlCur(rs.field(QStringLiteral("qtaSmalt")))));
    m_kgt[GiacenzaSmaltimento]->setValue(rs.field(QStringLiteral("umiSmalt")));
    spuntaClasse(m_chkDisc, rs.field(QStringLiteral("discDep")));
    spuntaClasse(m_chk191, rs.field(QStringLiteral("disc191")));
}

void GestioneMG::caricaOperazioni(const QString &tabella, const QString &chiave, qint32 id)
{
    // The grids need their rows from `leggiCodici` first, because stored operations are placed by
    // their code.
    m_operazioni->carica(tabella, chiave, id);
}

bool GestioneMG::rifiutaDiscarica(int tab, slxText *qta, QCheckBox *const *gruppo, const QString &senzaClasse)
{
    const bool quantita = nvlCur(qta->Value()) > Currency();
    const bool conClasse = classe(gruppo) != 0;
    // Quantity and class must be both present or both absent. 12.5 without a class is refused with
    // `senzaClasse`, class 7 with 0 with the other message. True means refused, the opposite of
    // `controlla`.
    if (quantita == conClasse)
        return false;
    // The tab comes forward before the message, so the user sees the box it speaks of, and the
    // focus then lands on a visible control.
    if (m_tabCorrente != tab)
        m_ts->setCurrentIndex(tab);
    msgInfo(kPrefisso + (quantita ? senzaClasse : kClasseSenzaQuantita));
    qta->setFocus();
    return true;
}

bool GestioneMG::controlla(bool salvato)
{
    // A quantity below zero comes from another copy of the data (no key types it): it is named with
    // its value, where the user sees it, before anything else is said of it.
    const struct
    {
        Casella casella;
        int tab;
        const char *nome;
    } caselle[] = {{QtaDiscarica, 1, "la quantità depositata in discarica nell'anno"},
                   {QtaDiscarica191, 2, "la quantità depositata in discarica art. 191 nell'anno"},
                   {GiacenzaRecupero, 3, "la quantità in giacenza al 31/12 da avviare a recupero"},
                   {GiacenzaSmaltimento, 3, "la quantità in giacenza al 31/12 da avviare a smaltimento"}};
    // Must precede the landfill checks, which count only quantities above zero: -3 with a class
    // ticked would otherwise be reported as a class without a quantity. The loop stops at the
    // first negative box.
    for (const auto &c : caselle) {
        slxText *t = m_slt[c.casella];
        if (!(nvlCur(t->Value()) < Currency()))
            continue;
        if (m_tabCorrente != c.tab)
            m_ts->setCurrentIndex(c.tab);
        msgInfo(kPrefisso + QString::fromUtf8(c.nome) + QStringLiteral(" è negativa (") +
                formatValue(t->Value(), QStringLiteral("#,##0.000")) +
                QStringLiteral("): indicare una quantità positiva o zero."));
        t->setFocus();
        return false;
    }
    if (rifiutaDiscarica(
            1, m_slt[QtaDiscarica], m_chkDisc,
            QStringLiteral("è stata inserita una quantità in discarica senza indicare la relativa "
                           "classificazione.")))
        return false;
    if (rifiutaDiscarica(
            2, m_slt[QtaDiscarica191], m_chk191,
            QStringLiteral("è stata inserita una quantità in discarica art. 191 senza indicare la "
                           "relativa classificazione.")))
        return false;
    // One positive quantity in any box is enough. The grids are asked only when all four boxes are
    // at zero.
    for (slxText *t : m_slt) {
        if (nvlCur(t->Value()) > Currency())
            return true;
    }
    if (m_operazioni->conQuantita())
        return true;
    // Reached when boxes and grids are all without a quantity. A module not yet stored cannot be
    // deleted, so the message then leaves that choice out.
    msgInfo(kPrefisso + QStringLiteral("inserire almeno una quantità") +
            (salvato ? QStringLiteral(" o eliminare il modulo") : QString()) + u'.');
    return false;
}

void GestioneMG::scriviValori(Recordset &rs) const
{
    // Only sets fields on the current row; the caller must call `update`, as `scriviModulo` does.
    rs.setField(QStringLiteral("qtaDep"), Value(nvlCur(m_slt[QtaDiscarica]->Value())));
    rs.setField(QStringLiteral("qta191"), Value(nvlCur(m_slt[QtaDiscarica191]->Value())));
    rs.setField(QStringLiteral("qtaMod"), Value(nvlCur(m_slt[GiacenzaRecupero]->Value())));
    rs.setField(QStringLiteral("qtaSmalt"), Value(nvlCur(m_slt[GiacenzaSmaltimento]->Value())));
    // 2 is the code for tonnes, fixed for both landfill quantities.
    rs.setField(QStringLiteral("umiDep"), Value(2));
    rs.setField(QStringLiteral("umi191"), Value(2));
    rs.setField(QStringLiteral("umiMod"), Value(int(m_kgt[GiacenzaRecupero]->Value())));
    rs.setField(QStringLiteral("umiSmalt"), Value(int(m_kgt[GiacenzaSmaltimento]->Value())));
    // No ticked box is stored as 0, which `spuntaClasse` reads back as an empty group.
    rs.setField(QStringLiteral("discDep"), Value(classe(m_chkDisc)));
    rs.setField(QStringLiteral("disc191"), Value(classe(m_chk191)));
}

QString GestioneMG::nomeCampo(const QString &colonna)
{
    // The comparisons are in lower case, unlike the spelling used when the fields are written,
    // because they test the result of `chiave` and not the column name itself.
    const QString valore = valoriuniti::chiave(colonna);
    if (valore == QLatin1String("qtadep"))
        return QStringLiteral("Quantità depositata in discarica nell'anno (Smaltimento)");
    if (valore == QLatin1String("qta191"))
        return QStringLiteral("Quantità depositata in discarica nell'anno (Smaltimento art. 191)");
    if (valore == QLatin1String("qtamod"))
        return QStringLiteral("Quantità in giacenza al 31/12 da avviare a recupero");
    if (valore == QLatin1String("qtasmalt"))
        return QStringLiteral("Quantità in giacenza al 31/12 da avviare a smaltimento");
    return QString();
}

qint32 GestioneMG::scriviModulo(Recordset &rs, const QString &chiave, const QString &operazioni) const
{
    // The row is written inside the callback so that `salva` can compare the stored operations
    // before anything changes. The key is read after `update`, and `salva` needs it to tie the
    // operation rows to their module.
    return m_operazioni->salva(operazioni, chiave, [&]() {
        scriviValori(rs);
        rs.update();
        return rs.field(chiave).toLong();
    });
}
