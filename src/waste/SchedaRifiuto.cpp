/*
 * Common engine of the waste cards: a derived card passes its table, key, texts and button places
 * in ImpostazioniScheda and builds its bands with the helpers here. Opening reads the local unit's
 * cards into m_rs, and the navigator's value is kept in step with the row on which that set
 * stands. m_idCorrente is 0 while the card on screen is not stored, and this decides between
 * insert and update. A changed code, the list and the waste tree all lead either to a stored card
 * or to an empty one, after the question about unsaved values. Children are opened through
 * m_consegna and their choice is collected in formActivate.
 */
#include "SchedaRifiuto.h"

#include "AppError.h"
#include "Conflitto.h"
#include "ConsegnaFiglio.h"
#include "FocusValidator.h"
#include "Fonts.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Lookups.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "hNav.h"
#include "listRif.h"
#include "modalClass.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QCheckBox>

namespace {

// Design width of the cards, in twips; the bands stretch to the width of the workspace.
constexpr int kLarghezzaRif = 11820;
constexpr int kHRif = 330;
constexpr int kAltezzaTestata = 840, kAltezzaStato = 960, kAltezzaPulsanti = 540;
// Columns of a quantity row.
constexpr int kColQta = 7200, kColUmi = 8880, kColModulo = 9780;

struct Stato
{
    const char *caption;
    const char *colonna;
};
// The order fixes both the place on screen and the tab order, and each caption stays paired with
// the column its box is bound to.
const Stato kStati[7] = {{"Solido polverulento", "sfSolidoP"},
                         {"Solido non polverulento", "sfSolidoNP"},
                         {"Fangoso palabile", "sfFangoso"},
                         {"Liquido", "sfLiquido"},
                         {"Aeriforme", "sfAeriforme"},
                         {"Vischioso e sciropposo", "sfVischioso"},
                         {"Altro", "sfAltro"}};

const QString kCodiceObbligatorio = QStringLiteral("Attenzione, codice rifiuto obbligatorio.");

} // namespace

// The derived card's indexes must fit these sizes: 0 to 10 for boxes and buttons, 0 to 6 for
// bands. Places it does not use stay null.
SchedaRifiuto::SchedaRifiuto(const ImpostazioniScheda &imp, int altezzaTwips, QWidget *parent)
    : CardForm(imp.idFinestra, QString::fromUtf8(imp.caption), kLarghezzaRif, altezzaTwips, parent),
      m_imp(imp), m_slt(11, nullptr), m_slb(11, nullptr), m_sll(7, nullptr)
{
    setSfondo(this, syscolor::ButtonFaceColor);
}

SchedaRifiuto::~SchedaRifiuto() = default;

// Records the band under its index, which is how resizeEvent later finds it to stretch it. Using
// an index twice would leave the first band out of the resizing.
slxLabel *SchedaRifiuto::banda(const QString &caption, int indice, int top, int height)
{
    slxLabel *l = cornice(this, caption, 60, top, kLarghezzaRif - 120, height);
    m_sll[size_t(indice)] = l;
    return l;
}

// Builds the header band at top and the states band 60 twips under it, and returns the bottom edge
// of the second so that the caller can stack its own bands. With top 540 the states start at 1440
// and the result is 2400.
int SchedaRifiuto::costruisciTestata(int indiceTestata, int indiceStato, int top)
{
    slxLabel *testata = banda(QString(), indiceTestata, top, kAltezzaTestata);
    etichetta(testata, QStringLiteral("Codice rifiuto:"), 120, 75, 1620, kHRif);
    m_slt[Codice] = casella(testata, {1800, 60, 1000, 345, nullptr, CampoTesto::Testo, 8, 6, false, 0, 2,
                                      "Attenzione, codice rifiuto obbligatorio."});
    m_slt[Codice]->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    connect(m_slt[Codice], &slxText::Validate, this, &SchedaRifiuto::validaCodice);

    m_slb[0] = pulsante(testata, QString(), 5, 2880, 60, 420, 345);
    m_slb[0]->setToolTip(QString::fromUtf8(m_imp.tooltipLista));
    m_slb[1] = pulsante(testata, QString(), 22, 3360, 60, 420, 345);
    m_slb[1]->setToolTip(QStringLiteral("Apre tabella rifiuti"));
    // These buttons fill the code, so leaving the box for them must not validate what is still
    // half typed.
    for (int i : {0, 1})
        m_slb[size_t(i)]->setCausesValidation(false);
    // The list opens only when there are at least two cards to choose from.
    connect(m_slb[0], &slxButton::Click, this, [this]() {
        if (m_nav->Max() >= 2)
            apriModulo(m_imp.codiceLista);
    });
    connect(m_slb[1], &slxButton::Click, this, [this]() { apriModulo(m_imp.codiceAlbero); });

    m_nav = new hNav(testata);
    m_nav->setText(QString::fromUtf8(m_imp.testoNav));
    m_nav->setGeometry(twips(3900, 30, 6000, 405));
    m_nav->setCausesValidation(false);
    // The row set is passed as a function because apri creates it after this point and chiudi
    // destroys it; a pointer taken here would be null.
    collegaNavigatore(
        m_nav, [this]() { return m_rs.get(); }, domandaChiusura(), [this]() { selezionaCodice(); });

    m_slt[Descrizione] =
        casella(testata, {120, 465, 9600, 345, nullptr, CampoTesto::Testo, 63, 255, false, 0, 0, nullptr});
    m_slt[Descrizione]->setLocked(true);

    const int topStato = top + kAltezzaTestata + 60;
    slxLabel *stato = banda(QStringLiteral("STATO FISICO"), indiceStato, topStato, kAltezzaStato);
    m_indiceStato = indiceStato;
    // Four states to a row: for i = 5 the column is 1 and the row is 1, so the box goes to left
    // 180 + 2900 = 3080 and top 300 + 330 = 630.
    for (int i = 0; i < 7; ++i) {
        m_chk[i] = spunta(stato, QString::fromUtf8(kStati[i].caption), 180 + (i % 4) * 2900,
                          300 + (i / 4) * 330, 2850, 300);
        lega(m_chk[i], QString::fromLatin1(kStati[i].colonna));
        connect(m_chk[i], &QCheckBox::clicked, this, [this]() { setModificato(); });
    }
    return topStato + kAltezzaStato;
}

// Builds the foot and then fixes fonts and tab order for the whole card. It must run after
// costruisciTestata and after the quantita and pulsanteModulo calls, since it uses the states band
// and walks the lists those calls fill.
void SchedaRifiuto::costruisciPulsanti(int indiceBanda)
{
    auto *b = new slxLabel(this);
    b->setAppearance(10);
    b->setGeometry(twips(0, 0, kLarghezzaRif, kAltezzaPulsanti));
    m_sll[size_t(indiceBanda)] = b;
    m_indiceBandaPulsanti = indiceBanda;
    struct P
    {
        int indice;
        const char *caption;
        int picture;
    };
    const P pulsanti[4] = {{m_imp.slbSalva, "Salva scheda", 6},
                           {m_imp.slbNuova, "Nuova scheda", 15},
                           {m_imp.slbElimina, "Elimina scheda", 7},
                           {2, "Chiudi", 2}};
    // The four buttons start on the same spot; resizeEvent spreads them over the width of the
    // band.
    for (const P &p : pulsanti)
        m_slb[size_t(p.indice)] = pulsante(b, QString::fromUtf8(p.caption), p.picture, 120, 60, 1800, 420);
    slxButton *salva = m_slb[size_t(m_imp.slbSalva)];
    slxButton *nuova = m_slb[size_t(m_imp.slbNuova)];
    slxButton *elimina = m_slb[size_t(m_imp.slbElimina)];
    salva->setEnabled(false);
    elimina->setEnabled(false);
    setPulsanteSalva(salva);
    // The setting decides whether moving from the code box to these two buttons validates the code
    // first. "Chiudi" does not, so a wrong code cannot hold the window open.
    nuova->setCausesValidation(m_imp.nuovaEliminaValidano);
    elimina->setCausesValidation(m_imp.nuovaEliminaValidano);
    m_slb[2]->setCausesValidation(false);
    connect(salva, &slxButton::Click, this, [this]() { salvaScheda(); });
    // Unsaved values are asked about first; if the answer stops the action, the card stays as it
    // is. Mode 2 then empties the code as well.
    connect(nuova, &slxButton::Click, this, [this]() {
        if (!askSave())
            return;
        nuovaScheda(2);
        mettiFuoco(m_slt[Codice]);
    });
    connect(elimina, &slxButton::Click, this, &SchedaRifiuto::eliminaScheda);
    connect(m_slb[2], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });

    // The callback switches the header controls that would change the card, namely list, tree and
    // navigator. The riattivata signal brings control back to formActivate.
    m_consegna = new ConsegnaFiglio(this, m_sll[size_t(m_indiceStato)], b, [this](bool on) {
        m_slb[0]->setEnabled(on);
        m_slb[1]->setEnabled(on);
        m_nav->setEnabled(on);
    });
    connect(m_consegna, &ConsegnaFiglio::riattivata, this, &SchedaRifiuto::formActivate);

    // the bands' captions are bold, what they hold is not
    for (slxLabel *l : m_sll) {
        // A card may use fewer than the seven places.
        if (!l)
            continue;
        for (QWidget *w : l->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The code box keeps the bold Verdana set in costruisciTestata.
            if (w != m_slt[Codice])
                w->setFont(font());
        }
    }

    // Tab goes from the code to the buttons that fill it (the list of cards, the tree), which leave
    // it pending, then to the physical states and the quantities; Return in the code goes straight
    // to the states, checking it
    for (int i : {0, 1})
        FocusValidator::setFills(m_slb[size_t(i)], m_slt[Codice]);
    QWidget *prima = m_slt[Codice];
    // Each call places w after the previous widget and remembers it, so the order of the calls
    // below is the tab order.
    auto segue = [&prima, this](QWidget *w) {
        setTabOrder(prima, w);
        prima = w;
    };
    for (QCheckBox *c : m_chk)
        segue(c);
    // the physical states are one field: Return on a state goes on to the first quantity
    FocusValidator::setGroup(QList<QWidget *>(std::begin(m_chk), std::end(m_chk)));
    for (const auto &q : m_quantita) {
        segue(q.first);
        segue(q.second);
    }
    for (slxButton *m : m_moduli)
        segue(m);
}

// Adds one quantity row, a decimal box and its unit, both bound to their columns. The pair goes
// into m_quantita, from which costruisciPulsanti takes the tab order and nuovaScheda the controls
// to reset. The unit is also handed back through kgt.
void SchedaRifiuto::quantita(slxLabel *band, int indice, const QString &caption, int captionLeft, int top,
                             const char *colonnaQta, const char *colonnaUmi, comboKgt **kgt)
{
    etichetta(band, caption, captionLeft, top + 15, kColQta - 120 - captionLeft, kHRif);
    slxText *box = casella(band, {kColQta, top, CardForm::kLarghezzaQuantita, kHRif, colonnaQta,
                                  CampoTesto::Decimale, 7, 3, true, 1, 0, nullptr});
    m_slt[size_t(indice)] = box;
    lega(box);
    // a quantity typed lights "Salva scheda" at once, so that its access letter saves it as the
    // button does
    controllaAllUscita(box);
    auto *unita = new comboKgt(band);
    unita->setGeometry(twips(kColUmi, top, 780, kHRif));
    unita->setField(QString::fromLatin1(colonnaUmi));
    lega(unita);
    // Values set by the program while a card loads are not edits, so they must not mark the card
    // as modified.
    connect(unita, &comboKgt::Validate, this, [this, unita](bool &) {
        if (!inCaricamento() && unita->Changed())
            setModificato();
    });
    m_quantita.push_back(qMakePair(box, unita));
    *kgt = unita;
}

// A negative left means the standard module column, 9780. The button starts disabled because a
// module belongs to a stored card; abilitaPulsantiScheda turns it on once the card has an id.
slxButton *SchedaRifiuto::pulsanteModulo(slxLabel *band, int indice, const QString &caption, int left,
                                         int top, qint32 codice)
{
    slxButton *b = pulsante(band, caption, 0, left < 0 ? kColModulo : left, top - 15, 1740, 360);
    b->setEnabled(false);
    m_slb[size_t(indice)] = b;
    m_moduli.push_back(b);
    connect(b, &slxButton::Click, this, [this, codice]() { apriModulo(codice); });
    return b;
}

int SchedaRifiuto::altezzaRidotta() const
{
    return m_consegna->altezzaRidotta();
}

// Stretches the bands to the window, keeps the foot at the bottom edge and spreads its buttons.
// The foot is also in m_sll, so the loop first gives it the margins and the block after it
// restores the full width.
void SchedaRifiuto::resizeEvent(QResizeEvent *event)
{
    CardForm::resizeEvent(event);
    const int margine = twips::toPxX(60);
    for (slxLabel *l : m_sll) {
        if (l)
            l->setGeometry(margine, l->y(), std::max(0, width() - 2 * margine), l->height());
    }
    slxLabel *bottom = m_sll[size_t(m_indiceBandaPulsanti)];
    if (bottom) {
        bottom->setGeometry(0, height() - bottom->height(), width(), bottom->height());
        slxButton *salva = m_slb[size_t(m_imp.slbSalva)];
        slxButton *chiudi = m_slb[2];
        const int sinistra = salva->x();
        const int w = salva->width();
        // The first button keeps its place, the last mirrors it on the right and the other two
        // divide the gap. With the first at 8, 120 wide, in a band of 788, destra is 660, passo
        // 217 and the places are 8, 225, 442 and 660. The lower bound of four widths keeps the
        // buttons from overlapping in a narrow window.
        const int destra = std::max(sinistra + 4 * w, bottom->width() - sinistra - w);
        const int passo = (destra - sinistra) / 3;
        m_slb[size_t(m_imp.slbNuova)]->move(sinistra + passo, salva->y());
        m_slb[size_t(m_imp.slbElimina)]->move(sinistra + 2 * passo, salva->y());
        chiudi->move(destra, salva->y());
    }
    // the right-hand controls of the header reach to 4 pixels from its right edge
    for (QWidget *w : {static_cast<QWidget *>(m_nav), static_cast<QWidget *>(m_slt[Descrizione])}) {
        if (w && w->parentWidget())
            w->resize(std::max(0, w->parentWidget()->width() - 4 - w->x()), w->height());
    }
}

// --- opening and closing ---

bool SchedaRifiuto::apri()
{
    moduloAperto = 0;
    m_consegna->riempiArea(altezzaMinima());
    const QString tabella = QString::fromLatin1(m_imp.tabella);
    const QString chiave = QString::fromLatin1(m_imp.chiave);
    // Kept for the list window and sorted like the card set below. The placeholder is filled with
    // the local unit's id when apriModulo opens the list.
    m_sqlLista = QStringLiteral("SELECT %1.%2, %1.rifCod, Rifiuti.rifDesc, Rifiuti.rifClass "
                                "FROM %1 INNER JOIN Rifiuti ON %1.rifCod = Rifiuti.rifCod "
                                "WHERE (%1.saID = ?) ORDER BY %1.rifCod, %1.%2")
                     .arg(tabella, chiave);
    try {
        m_rs = db->vekRs(
            QStringLiteral("SELECT * FROM %1 WHERE (saID = ?) ORDER BY rifCod, %2").arg(tabella, chiave),
            Recordset::LockType::Optimistic, {Value(vek->Sa1ID)});
    } catch (const AppError &e) {
        msgErrore(QString(), e);
        return false;
    }
    if (m_rs->eof()) {
        nuovaScheda(0);
        return true;
    }
    Recordset &rs = *m_rs;
    m_nav->setMax(rs.recordCount());
    const qint32 id = vek->*m_imp.id;
    // The search stops on the last row even when the id is not found: with 3 cards and an unknown
    // id, pos ends at 3. The navigator therefore agrees with the row set in either case.
    if (id != 0) {
        rs.moveFirst();
        int pos = 1;
        while (rs.field(chiave).toLong() != id && pos < m_nav->Max()) {
            rs.moveNext();
            ++pos;
        }
        m_nav->setValue(pos);
    } else {
        rs.moveLast();
        m_nav->setValue(m_nav->Max());
    }
    caricaScheda();
    return true;
}

void SchedaRifiuto::chiudi()
{
    if (m_rs)
        m_rs->close();
    m_rs.reset();
}

// --- record logic ---

void SchedaRifiuto::caricaScheda()
{
    // While the guard lives the setters below count as loading, so validaCodice and the unit's
    // check leave them alone.
    Caricamento guard(this);
    Recordset &rs = *m_rs;
    m_idCorrente = rs.field(QString::fromLatin1(m_imp.chiave)).toLong();
    // Publishes the card on screen; apri reads the same member to return to it.
    vek->*m_imp.id = m_idCorrente;
    m_codiceCorrente = nvlStr(rs.field(QStringLiteral("rifCod")));
    m_slt[Codice]->setValue(strToVar(m_codiceCorrente));
    // a stored code missing from the table of waste codes shows no description
    m_slt[Descrizione]->setValue(modal->getRifiuto(Value(m_codiceCorrente)) ? strToVar(modal->descRifiuto)
                                                                            : Value::null());
    caricaCampi(rs);
    abilitaPulsantiScheda(true);
    // What is on screen equals what is stored, so there is nothing to save yet.
    m_slb[size_t(m_imp.slbSalva)]->setEnabled(false);
}

void SchedaRifiuto::abilitaPulsantiScheda(bool on)
{
    for (slxButton *b : m_moduli)
        b->setEnabled(on);
    m_slb[size_t(m_imp.slbElimina)]->setEnabled(on);
}

// Empties the card without touching the database. Mode 0 keeps code and description and takes the
// box's text as the current code; mode 1 clears the description and current code but leaves the
// typed text to be corrected; mode 2 clears the box too.
void SchedaRifiuto::nuovaScheda(int modo)
{
    Caricamento guard(this);
    m_idCorrente = 0;
    if (modo == 1 || modo == 2) {
        m_codiceCorrente.clear();
        m_slt[Descrizione]->setValue(Value::null());
        if (modo == 2)
            m_slt[Codice]->setValue(Value::null());
    } else {
        m_codiceCorrente = m_slt[Codice]->Text().trimmed();
    }
    for (QCheckBox *c : m_chk)
        c->setChecked(false);
    // A new card starts with quantity 0 and unit 1 in each row.
    for (const auto &q : m_quantita) {
        q.first->setValue(Value(0));
        q.second->setValue(Value(1));
    }
    // Without a stored row there is nothing to delete and no parent for modules.
    abilitaPulsantiScheda(false);
    m_slb[size_t(m_imp.slbSalva)]->setEnabled(false);
    m_nav->setCaption(QString::fromUtf8(m_imp.nuova));
    dopoNuovaScheda();
}

// Decides what a newly typed code does. A code that is unknown or not selectable is refused; a
// good one leads to nuovaSchedaCodice once askSave agrees. Wherever cancel is set the focus stays
// in the box.
void SchedaRifiuto::validaCodice(bool &cancel)
{
    if (inCaricamento())
        return;
    slxText *box = m_slt[Codice];
    bool cambiato = false;
    if (!box->Match(cambiato)) {
        cancel = true;
        return;
    }
    const QString codice = nvlStr(box->Value());
    // Passing through the box without changing the code must not start a new card.
    if (codice == m_codiceCorrente)
        return;
    // A code that cannot start a card is refused. An unchanged card becomes a new, empty one; a card
    // holding values not yet saved keeps them, with its own code back in the box, so that nothing
    // typed is dropped by a mistyped code.
    const auto rifiutato = [&]() {
        if (modificato()) {
            Caricamento guard(this);
            box->setValue(strToVar(m_codiceCorrente));
        } else {
            nuovaScheda(1);
        }
        box->SelectAll();
        cancel = true;
    };
    // A successful lookup also leaves the description in modal->descRifiuto, which
    // nuovaSchedaCodice shows.
    if (!modal->getRifiuto(Value(codice))) {
        msgInfo(QStringLiteral("Attenzione, codice rifiuto non trovato: ") + box->Text());
        rifiutato();
        return;
    }
    if (!rifiutoSelezionabile(codice, false)) {
        rifiutato();
        return;
    }
    if (askSave()) {
        nuovaSchedaCodice();
        return;
    }
    {
        // The user chose not to leave the card, so its own code returns to the box.
        Caricamento guard(this);
        box->setValue(strToVar(m_codiceCorrente));
    }
    box->SelectAll();
    cancel = true;
}

// Queries the database rather than m_rs, so that cards stored by other windows since the last read
// are included. Database errors are left to the caller.
QSet<qint32> SchedaRifiuto::schedeDelCodice(const QString &codice) const
{
    QSet<qint32> out;
    Recordset rs;
    rs.open(QStringLiteral("SELECT %1 FROM %2 WHERE (saID = ?) AND (rifCod = ?)")
                .arg(QString::fromLatin1(m_imp.chiave), QString::fromLatin1(m_imp.tabella)),
            db->vekCnn, Recordset::LockType::ReadOnly, {Value(vek->Sa1ID), Value(codice)});
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.field(0).toLong());
    return out;
}

// Updates the navigator's maximum but not its value or the current row, so the caller must
// position both afterwards.
void SchedaRifiuto::rileggiSchede()
{
    try {
        m_rs->requery();
    } catch (const AppError &) {
        return; // the cards read before stay
    }
    m_nav->setMax(m_rs->recordCount());
}

// Starts a card for the code in the box, which the caller has already checked. If the local unit
// has a card of that code, the user chooses between seeing it and adding another.
void SchedaRifiuto::nuovaSchedaCodice()
{
    const QString codice = m_slt[Codice]->Text().trimmed();
    // a card of the code that another window stored meanwhile is asked about as one of this window's
    try {
        // The ids known now are the baseline for salvaScheda, which asks again only about cards
        // not among them.
        m_schedeNote = schedeDelCodice(codice);
    } catch (const AppError &) {
        // With an empty baseline, any stored card of the code raises the question when saving.
        m_schedeNote.clear();
    }
    if (!m_schedeNote.isEmpty())
        rileggiSchede();
    if (m_nav->Max() > 0) {
        Recordset &rs = *m_rs;
        rs.moveFirst();
        int pos = 1;
        bool trovata = false;
        // The bound is checked before moving, so the set never runs past its last row. The first
        // card of the code wins when there are several.
        for (;;) {
            if (nvlStr(rs.field(QStringLiteral("rifCod"))).compare(codice, Qt::CaseInsensitive) == 0) {
                trovata = true;
                break;
            }
            if (pos >= m_nav->Max())
                break;
            rs.moveNext();
            ++pos;
        }
        // "No" shows the stored card; "Yes" goes on to a new one with the same code.
        if (trovata &&
            showMsg(QString::fromUtf8(m_imp.duplicato) + QStringLiteral("\rvuoi inserirne una nuova?"),
                    mbstyle::YesNo + mbstyle::Question) == answer::No) {
            m_nav->setValue(pos);
            caricaScheda();
            return;
        }
        // the row set stands where the navigator says: on the last card
        rs.moveLast();
        m_nav->setValue(m_nav->Max());
    }
    {
        Caricamento guard(this);
        m_slt[Descrizione]->setValue(strToVar(modal->descRifiuto));
    }
    // Mode 0 makes the box's code the current one and keeps the description just set.
    nuovaScheda(0);
}

// Moves to the card whose id the list left in modal->Key. If it is no longer in the set, the
// bookmark restores the previous row so that the set still matches the card on screen.
void SchedaRifiuto::posizionaScheda()
{
    if (m_nav->Max() < 1)
        return;
    Recordset &rs = *m_rs;
    const Recordset::Bookmark prima = rs.bookmark();
    const QString chiave = QString::fromLatin1(m_imp.chiave);
    const qint32 key = modal->Key.toLong();
    rs.moveFirst();
    for (int pos = 1; !rs.eof(); rs.moveNext(), ++pos) {
        if (rs.field(chiave).toLong() == key) {
            m_nav->setValue(pos);
            caricaScheda();
            return;
        }
    }
    rs.setBookmark(prima);
}

// The code written in a new row; a derived card may take it from elsewhere.
QString SchedaRifiuto::codiceNuovaRiga() const
{
    return m_codiceCorrente;
}

// Inserts or updates the card according to m_idCorrente. A refusal leaves the typed values on
// screen, except when the user asks to see the card another window stored.
Salvataggio SchedaRifiuto::salvaScheda()
{
    if (!controllaScheda())
        return Salvataggio::Rifiutato;
    Recordset &rs = *m_rs;
    const bool nuova = m_idCorrente == 0;
    const bool scritto = scrivi(db->vekCnn, rs, [&]() {
        if (nuova) {
            // a card of the code stored by another window since the code was entered: the question
            // of a code already present is asked of it as well
            for (const qint32 id : schedeDelCodice(codiceNuovaRiga()))
                if (!m_schedeNote.contains(id))
                    throw RigaGiaPresente(rs.tabellaBase(), id);
            rs.addNew();
            rs.setField(QStringLiteral("saID"), Value(vek->Sa1ID));
            rs.setField(QStringLiteral("rifCod"), Value(codiceNuovaRiga()));
        }
        scriviCampi(rs);
        rs.update();
    });
    // A card already present is a question for the user and not a plain failure, so it is tested
    // first.
    if (!scritto && giaPresente() != 0)
        return rispostaSchedaPresente(qint32(giaPresente()));
    if (!scritto)
        return Salvataggio::Rifiutato;
    if (nuova) {
        // The key is read back after the update; from here on a further save updates this row.
        m_idCorrente = rs.field(QString::fromLatin1(m_imp.chiave)).toLong();
        // The new card counts as the last one, 3 becoming 4 of 4, even if its code would sort
        // earlier; the sorted place appears at the next read.
        m_nav->setMax(m_nav->Max() + 1);
        m_nav->setValue(m_nav->Max());
        abilitaPulsantiScheda(true);
    }
    vek->*m_imp.id = m_idCorrente;
    m_slb[size_t(m_imp.slbSalva)]->setEnabled(false);
    return Salvataggio::Salvato;
}

// Asks what to do when another window stored a card of the same code in the meantime. The cards
// are read again first, so that the other card can be found and shown.
Salvataggio SchedaRifiuto::rispostaSchedaPresente(qint32 id)
{
    rileggiSchede();
    MessageBoxes::beep();
    // The mid(12) drops the leading "Attenzione, ", which the message already has, so the
    // duplicato text must begin with those 12 characters.
    const int risposta = showMsg(
        QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ha inserito una "
                       "scheda con lo stesso codice dopo che questa è stata aperta: la scheda non è stata "
                       "salvata.\r") +
            QString::fromUtf8(m_imp.duplicato).mid(12) +
            QStringLiteral("\rvuoi inserirne una nuova?\r(No: mostra la scheda salvata dall'altra finestra; "
                           "i valori digitati in questa andranno persi.)"),
        mbstyle::YesNo + mbstyle::Question);
    if (risposta == answer::Yes) {
        // Adding the id to the baseline lets the repeated save pass this card; yet another new one
        // would ask again.
        m_schedeNote.insert(id);
        return salvaScheda();
    }
    // the card the other window stored, as the question of a code already present shows it
    Recordset &rs = *m_rs;
    int pos = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++pos) {
        if (rs.field(QString::fromLatin1(m_imp.chiave)).toLong() == id) {
            m_nav->setValue(pos);
            caricaScheda();
            // Still a refusal, since the values typed here were not stored, and a caller must not
            // go on as if they were.
            return Salvataggio::Rifiutato;
        }
    }
    return Salvataggio::Rifiutato;
}

bool SchedaRifiuto::askSave()
{
    return CardForm::askSave(domandaChiusura());
}

// At least one physical state is required; several may be ticked together.
bool SchedaRifiuto::controllaStato()
{
    for (QCheckBox *c : m_chk) {
        if (c->isChecked())
            return true;
    }
    msgInfo(QStringLiteral("Attenzione, selezionare almeno uno \"STATO FISICO\""));
    m_chk[0]->setFocus();
    return false;
}

bool SchedaRifiuto::controllaCodice()
{
    if (!m_slt[Codice]->isEmpty())
        return true;
    msgInfo(kCodiceObbligatorio);
    m_slt[Codice]->setFocus();
    return false;
}

// Deletes the row on which m_rs stands. The button is enabled only for a stored card, so there is
// a row to delete. Afterwards a remaining card is shown, or an empty one if none is left.
void SchedaRifiuto::eliminaScheda()
{
    if (!confermaElimina(QString::fromUtf8(m_imp.elimina)))
        return;
    Recordset &rs = *m_rs;
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    if (dopoEliminazione(m_nav, rs))
        caricaScheda();
    else
        nuovaScheda(2);
    mettiFuoco(m_slt[Codice]);
}

// --- children ---

QString SchedaRifiuto::nomeModulo(qint32 codice) const
{
    // The base card has no modules; a derived card maps the codes it gave to pulsanteModulo to
    // window names.
    Q_UNUSED(codice);
    return QString();
}

void SchedaRifiuto::apriModulo(qint32 codice)
{
    // The same child is already open, so a second request is ignored.
    if (moduloAperto == codice)
        return;
    // The function given to affida builds the window. It may return null when the registry has no
    // form of the expected type.
    m_consegna->affida(codice, [this, codice]() -> FormBase * {
        if (codice == m_imp.codiceLista) {
            auto *lista = dynamic_cast<listRif *>(FormRegistry::create(QStringLiteral("listRif"), nullptr));
            // Passes the current id along with the query, whose one placeholder is the local unit.
            if (lista)
                lista->Visualizza(QString::fromUtf8(m_imp.captionLista), m_idCorrente, m_sqlLista,
                                  {Value(vek->Sa1ID)});
            return lista;
        }
        if (codice == m_imp.codiceAlbero) {
            auto *albero = dynamic_cast<rifTree *>(FormRegistry::create(QStringLiteral("rifTree"), nullptr));
            if (albero)
                albero->Visualizza(m_slt[Codice]->Text());
            return albero;
        }
        return mostraFinestra(nomeModulo(codice));
    });
}

// Runs when the card becomes active again after a child. The list and the tree leave their choice
// in modal, and it is applied here; other children need nothing more.
void SchedaRifiuto::formActivate()
{
    if (chiusuraInCorso != 0 || !isLoaded())
        return;
    if (!m_consegna->ripristina())
        return;
    const qint32 codice = moduloAperto;
    if (codice != m_imp.codiceLista && codice != m_imp.codiceAlbero)
        return;
    // a choice puts the focus on the code it filled; with none it stays on the button that opened
    // the list
    const bool scelta = modal->Status;
    // Applying the choice replaces the card on screen, so unsaved values are asked about first; if
    // that stops it, the card stays.
    if (scelta && askSave()) {
        // The list returns the id of a stored card, while the tree returns a code, which goes the
        // same way as a typed one.
        if (codice == m_imp.codiceLista) {
            posizionaScheda();
        } else {
            {
                Caricamento guard(this);
                m_slt[Codice]->setValue(strToVar(modal->codiceRifiuto));
            }
            nuovaSchedaCodice();
        }
    }
    if (scelta)
        selezionaCodice();
    // Cleared last, because codice and apriModulo depend on it: while it holds the code, the same
    // child cannot be opened again.
    moduloAperto = 0;
}

void SchedaRifiuto::selezionaCodice()
{
    m_slt[Codice]->SelectAll();
    mettiFuoco(m_slt[Codice]);
}
