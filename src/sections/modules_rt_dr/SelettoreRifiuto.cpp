/*
 * Fills the list of waste codes from the database and turns a choice in it into a loaded code. A
 * rebuild reads the codes and the codes with modules, merges them in `unisci`, fills the list and
 * chooses the previous code again through `scegli`. User choices, by mouse, arrows or typed
 * characters, go through `cambia`, which asks to save first; both paths end in `carica`, which
 * writes the shared key and then calls the form. `m_voci` and the combo box hold the same items at
 * the same indexes, so they must change together.
 */
#include "SelettoreRifiuto.h"

#include "AppError.h"
#include "CardForm.h"
#include "FocusValidator.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "Twips.h"
#include "dbClass.h"
#include "mainForm.h"
#include "slxText.h"
#include "ReturnKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPixmap>

namespace {

// Design places are in twips.
QRect enTwips(int left, int top, int width, int height)
{
    return QRect(twips::toPxX(left), twips::toPxY(top), twips::toPxX(width), twips::toPxY(height));
}

const QString kNessunRifiuto = QStringLiteral("Nessun rifiuto trovato.");

QIcon icona(int immagine)
{
    if (immagine > 0 && frmMain)
        return QIcon(frmMain->img16(immagine));
    // an empty picture of the same size keeps the codes aligned
    QPixmap vuota(16, 16);
    vuota.fill(Qt::transparent);
    return QIcon(vuota);
}

// Reads rows from the current one to the end. When `verdi` is given it gets one flag per row, at
// the row's index, and the query must supply a third column. A total of 0 is green when `nonZero`
// is false and not green when it is true; with `nonZero` false a Null total, a code without a card
// quantity, is not green.
QVector<SelettoreRifiuto::Riga> leggiRighe(Recordset &rs, QVector<bool> *verdi, bool nonZero)
{
    QVector<SelettoreRifiuto::Riga> righe;
    righe.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        righe.append({nvlStr(rs.field(0)), nvlStr(rs.field(1))});
        if (verdi) {
            const Value totale = rs.field(2);
            verdi->append(nonZero ? !nvlCur(totale).isZero() : !totale.isNull());
        }
    }
    return righe;
}

} // namespace

SelettoreRifiuto::SelettoreRifiuto(CardForm *form, QWidget *banda, const SezioneModuli &sezione,
                                   TipoModulo tipoMod, QString *chiaveRifiuto, bool conTutti,
                                   int topDescrizione)
    : QObject(form), m_form(form), m_sezione(sezione), m_tipoMod(tipoMod), m_chiave(chiaveRifiuto),
      m_banda(banda)
{
    m_cmb = new QComboBox(banda);
    m_cmb->setGeometry(enTwips(1680, 60, 1575, 375));
    m_cmb->setIconSize(QSize(16, 16));
    returnkey::watch(m_cmb, returnkey::Control::CodeList);
    // after the rule above: the filter installed last sees a key first
    m_cmb->installEventFilter(this);
    // a code can be chosen while another field holds input its own check would refuse
    FocusValidator::setCausesValidation(m_cmb, false);
    // `activated` comes from the user's choices and not from `setCurrentIndex`, so code can move
    // the selection without starting the save question.
    connect(m_cmb, qOverload<int>(&QComboBox::activated), this, [this](int) { cambia(); });

    if (conTutti) {
        m_chkAll = new QCheckBox(QStringLiteral("Tutti i CER"), banda);
        m_chkAll->setGeometry(enTwips(3360, 120, 1455, 255));
        // a change of the box, by a click or from code, rebuilds the list
        connect(m_chkAll, &QCheckBox::toggled, this, [this](bool) { ricostruisci(); });
    }

    m_desc = new slxText(banda);
    m_desc->setLocked(true);
    m_desc->setGeometry(enTwips(4860, topDescrizione, 1000, 330));
    // The band is watched for its resizes, which set the width of the description; the 1000 twips
    // above are just a start.
    banda->installEventFilter(this);
}

// Qt makes the first item added to an empty combo box current, but no code is loaded by that: the
// key and the description stay as they were until `scegli` or `cambia` runs.
void SelettoreRifiuto::riempi(const QVector<VoceRifiuto> &voci)
{
    m_cmb->clear();
    m_voci.clear();
    m_voci.reserve(voci.size());
    for (const VoceRifiuto &v : voci)
        aggiungi(v);
}

void SelettoreRifiuto::aggiungi(const VoceRifiuto &v)
{
    m_voci.append(v);
    m_cmb->addItem(icona(v.immagine), v.testo);
}

// Loads the item even when its key is the one already held, which a rebuild relies on to reopen
// the modules it closed.
void SelettoreRifiuto::scegli(const QString &chiave)
{
    if (m_voci.isEmpty()) {
        mostraVuoto();
        return;
    }
    int indice = 0;
    for (int i = 0; i < m_voci.size(); ++i) {
        if (m_voci.at(i).chiave == chiave) {
            indice = i;
            break;
        }
    }
    m_cmb->setCurrentIndex(indice);
    carica(indice);
}

void SelettoreRifiuto::cambia()
{
    const int indice = m_cmb->currentIndex();
    // The key, not the previous index, tells which code is loaded, so choosing the same item again
    // neither asks to save nor reloads.
    if (indice < 0 || indice >= m_voci.size() || m_voci.at(indice).chiave == *m_chiave)
        return;
    if (askSave && !askSave()) {
        // the module on screen stays, with its changes: so does its code
        for (int i = 0; i < m_voci.size(); ++i) {
            if (m_voci.at(i).chiave == *m_chiave) {
                m_cmb->setCurrentIndex(i);
                break;
            }
        }
        return;
    }
    carica(indice);
}

void SelettoreRifiuto::carica(int indice)
{
    // A copy, so the item handed to the form stays valid even if the hook changes `m_voci`. The
    // key and the description are set before the hook because the form reads them while loading.
    const VoceRifiuto voce = m_voci.at(indice);
    *m_chiave = voce.chiave;
    m_desc->setValue(voce.descrizione);
    if (cambioCodice)
        cambioCodice(voce);
}

void SelettoreRifiuto::mostraVuoto()
{
    m_desc->setValue(kNessunRifiuto);
}

void SelettoreRifiuto::ricostruisci()
{
    // `setChecked` below raises `toggled` at once, so this nested call uses up the flag and
    // returns before a second save question.
    if (m_ignoraClick) {
        m_ignoraClick = false;
        return;
    }
    if (askSave && !askSave()) {
        if (m_chkAll) {
            // putting the box back raises the rebuild again, which the flag swallows
            m_ignoraClick = true;
            m_chkAll->setChecked(!m_chkAll->isChecked());
        }
        return;
    }

    const SezioneModuli &s = m_sezione;
    const QString righe = QString::fromLatin1(s.righe), moduli = QString::fromLatin1(s.moduli),
                  chiave = QString::fromLatin1(s.chiaveScheda);
    const bool tutti = m_chkAll && m_chkAll->isChecked();
    // A section with `codTypeTutti` 0 has no reference list of its own and uses the type of the
    // card, `codTypeScheda`.
    const qint32 tipoTutti = s.codTypeTutti != 0 ? s.codTypeTutti : codTypeScheda;

    QString sqlCodici;
    QList<Value> parCodici;
    // Whichever query is chosen, column 0 is the code and column 1 its description, as
    // `leggiRighe` expects, and the rows are sorted by code, as `unisci` needs.
    if (!tutti) {
        sqlCodici = QStringLiteral("SELECT DISTINCT %1.rifCod, Rifiuti.rifDesc FROM %1 INNER JOIN Rifiuti ON "
                                   "%1.rifCod = Rifiuti.rifCod WHERE (%1.%2 = ?) ORDER BY %1.rifCod")
                        .arg(righe, chiave);
        parCodici = {Value(idScheda)};
    } else if (!s.tuttiConCodiciScheda) {
        // the card layout's own rows; a double quote marks the layout's sub-rows
        sqlCodici =
            QStringLiteral("SELECT DISTINCT codAlfa, codDesc From Codici WHERE (codType = ? AND codAlfa "
                           "<> '\"') ORDER BY codAlfa");
        parCodici = {Value(tipoTutti)};
    } else {
        sqlCodici =
            QStringLiteral("SELECT DISTINCT Codici.codAlfa AS Codice, Rifiuti.rifDesc FROM Codici INNER "
                           "JOIN Rifiuti ON Codici.codAlfa = Rifiuti.rifCod WHERE (Codici.codType = ?) "
                           "UNION SELECT DISTINCT %1.rifCod AS Codice, Rifiuti.rifDesc FROM %1 INNER JOIN "
                           "Rifiuti ON %1.rifCod = Rifiuti.rifCod WHERE (%1.%2 = ?) ORDER BY Codice")
                .arg(righe, chiave);
        // The values follow the order of the question marks: the code type belongs to the first
        // half of the UNION, the card to the second.
        parCodici = {Value(tipoTutti), Value(idScheda)};
    }
    // The LEFT JOIN keeps codes that have modules but no card row, with a Null total. The join
    // repeats the card quantity for each module, so 10 with three modules sums to 30; use `totQta`
    // only to test for Null or zero, not as an amount.
    const QString sqlModuli =
        QStringLiteral(
            "SELECT %1.rifCod, Rifiuti.rifDesc, SUM(%2.qta) AS totQta FROM (%1 LEFT JOIN %2 ON "
            "(%1.%3 = %2.%3) AND (%1.rifCod = %2.rifCod)) LEFT JOIN Rifiuti ON %1.rifCod = "
            "Rifiuti.rifCod WHERE (%1.%3 = ? AND %1.tipoMod = ?) GROUP BY %1.rifCod, Rifiuti.rifDesc "
            "ORDER BY %1.rifCod")
            .arg(moduli, righe, chiave);

    // The set is closed before the list is emptied, since its modules belong to the code about to
    // be dropped.
    if (chiudiModuli)
        chiudiModuli();
    m_cmb->clear();
    m_voci.clear();

    QVector<VoceRifiuto> voci;
    try {
        auto rsCodici = db->vekRs(sqlCodici, Recordset::LockType::ReadOnly, parCodici);
        auto rsModuli = db->vekRs(sqlModuli, Recordset::LockType::ReadOnly,
                                  {Value(idScheda), Value(valoreTipoMod(m_tipoMod))});
        QVector<bool> verdi;
        const QVector<Riga> codici = leggiRighe(*rsCodici, nullptr, false);
        const QVector<Riga> conModuli = leggiRighe(*rsModuli, &verdi, s.verdeSeTotaleNonZero);
        // `voci` is assigned after both reads have succeeded, so a failure in either leaves it
        // empty and the code below takes the path without codes.
        voci = unisci(codici, conModuli, verdi);
    } catch (const AppError &e) {
        // the list stays empty: nothing can be entered under a code that could not be read
        msgErrore(QString(), e);
    }
    riempi(voci);

    const bool conCodici = !m_voci.isEmpty();
    if (conCodici) {
        // The key is copied because it is cleared before `scegli` looks for it. If that code is no
        // longer listed, `scegli` takes the first item. With no codes at all the key is left
        // alone, so a later rebuild can find the code again.
        const QString prima = *m_chiave;
        m_chiave->clear();
        scegli(prima);
    } else {
        mostraVuoto();
    }
    // The list's enabled state serves as the record of the last state reported. It starts enabled,
    // so a first rebuild that finds codes does not call `abilitaArea`, while one that finds none
    // does.
    if (m_cmb->isEnabled() != conCodici)
        impostaAbilitato(conCodici);
}

void SelettoreRifiuto::impostaAbilitato(bool abilitato)
{
    m_cmb->setEnabled(abilitato);
    if (abilitaArea)
        abilitaArea(abilitato);
}

// Walks both lists side by side, taking the lower code each time, so both must be sorted in the
// order QString compares. With codes 01 and 02, modules for 02 and 03 and 02 flagged green, the
// result is 01 with 0, 02 with 20 and 03 with 21. A list in another order could give the same code
// twice.
QVector<VoceRifiuto> SelettoreRifiuto::unisci(const QVector<Riga> &codici, const QVector<Riga> &moduli,
                                              const QVector<bool> &verdi)
{
    QVector<VoceRifiuto> voci;
    voci.reserve(codici.size() + moduli.size());
    // Comparing with the last item is enough because equal codes arrive one after the other.
    auto aggiungi = [&voci](const Riga &r, int immagine) {
        // one item per code: a layout giving a code two descriptions keeps the first
        if (!voci.isEmpty() && voci.constLast().testo == r.codice)
            return;
        voci.append({QStringLiteral("K") + r.codice, r.codice, r.descrizione, immagine});
    };
    int c = 0, m = 0;
    while (c < codici.size() || m < moduli.size()) {
        if (c >= codici.size()) {
            // A code that has modules but is absent from `codici` gets 21 whatever its flag says.
            aggiungi(moduli.at(m++), 21);
        } else if (m >= moduli.size()) {
            aggiungi(codici.at(c++), 0);
        } else if (codici.at(c).codice <= moduli.at(m).codice) {
            int immagine = 0;
            if (codici.at(c).codice == moduli.at(m).codice) {
                immagine = verdi.value(m) ? 20 : 21;
                // The module row is used up with the first description of its code. A second
                // description then gets picture 0, but `aggiungi` drops it, so the picture already
                // set stays.
                ++m;
            }
            aggiungi(codici.at(c++), immagine);
        } else {
            aggiungi(moduli.at(m++), 21);
        }
    }
    return voci;
}

// Adds `c` to the characters typed so far and chooses the first code that starts with them. With
// 150101 and 150102 listed, "1" chooses 150101, and going on to "150102" moves to the second item
// and empties `m_cercato`, ready for a new code.
void SelettoreRifiuto::cercaCodice(QChar c)
{
    const QString testo = m_cercato + c;
    int trovato = -1, conInizio = 0;
    for (int i = 0; i < m_voci.size(); ++i) {
        if (m_voci.at(i).testo.startsWith(testo, Qt::CaseInsensitive)) {
            if (trovato < 0)
                trovato = i;
            ++conInizio;
        }
    }
    // The refused character is not kept: after "15" and a wrong "9" the next key is tried after
    // "15" again.
    if (trovato < 0) {
        MessageBoxes::notice(
            QStringLiteral("Attenzione, nessun codice dell'elenco comincia con \"%1\".").arg(testo.toUpper()),
            m_cmb);
        return;
    }
    // a whole code that no other goes on from: found, the next character starts a new code
    const bool intero = conInizio == 1 && m_voci.at(trovato).testo.compare(testo, Qt::CaseInsensitive) == 0;
    m_cercato = intero ? QString() : testo;
    if (m_cmb->currentIndex() == trovato)
        return;
    m_cmb->setCurrentIndex(trovato);
    // Moving the index from code does not raise `activated`, so the switch, with its save
    // question, is run here.
    cambia();
}

// The pointer leads into `m_voci`, so it must not be kept over a call that refills the list.
const VoceRifiuto *SelettoreRifiuto::voceCorrente() const
{
    const int i = m_cmb->currentIndex();
    return i >= 0 && i < m_voci.size() ? &m_voci.at(i) : nullptr;
}

void SelettoreRifiuto::impostaImmagine(const QString &chiave, int immagine)
{
    for (int i = 0; i < m_voci.size(); ++i) {
        if (m_voci.at(i).chiave == chiave) {
            // The stored item and the icon on screen are changed together, so `voce` and the list
            // agree.
            m_voci[i].immagine = immagine;
            m_cmb->setItemIcon(i, icona(immagine));
            return;
        }
    }
}

// Answering true stops a key here; the others go on to the filter installed earlier and then to
// the list itself. Return without a usable next field takes that way too, so the general Return
// rule handles it.
bool SelettoreRifiuto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cmb && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Return, the code chosen, goes on to the field the user fills next (past "Tutti i CER" and
        // the tab strip, which only choose what is shown)
        if (returnkey::isKey(k->key()) && !(k->modifiers() & Qt::AltModifier) && dopoCodice &&
            returnkey::move(returnkey::Control::CodeList) == returnkey::Move::FieldFilledNext) {
            QWidget *campo = dopoCodice();
            if (campo && campo->isVisible() && campo->isEnabled()) {
                campo->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // nothing typed reaches the list: a code is chosen from it, with the mouse, the arrows or the
        // code's first characters
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            // A space, or a character with Alt or Ctrl, starts no search but is still stopped, so
            // the list's own key handling does not see it.
            if (k->text().at(0) != u' ' && !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
                cercaCodice(k->text().at(0));
            return true;
        }
        // Backspace shortens the typed code but leaves the chosen item; the next character
        // searches from the shorter text. With nothing typed it passes on like other keys.
        if (k->key() == Qt::Key_Backspace && !m_cercato.isEmpty()) {
            m_cercato.chop(1);
            return true;
        }
        // Another key, such as an arrow, moves the list by itself, so what was typed no longer
        // matches the item chosen.
        m_cercato.clear();
    } else if (watched == m_cmb && event->type() == QEvent::FocusOut) {
        m_cercato.clear();
    } else if (watched == m_banda && event->type() == QEvent::Resize && m_desc) {
        // the description reaches the band's right edge, less a small margin
        m_desc->resize(qMax(1, m_banda->width() - m_desc->x() - margineDescrizione), m_desc->height());
    }
    return QObject::eventFilter(watched, event);
}
