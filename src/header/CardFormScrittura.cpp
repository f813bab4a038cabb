// The card's guarded writes: each save is one transaction, a refusal because another window changed,
// deleted or never had the row is said in words, and a clash names the fields as the card shows them.
#include "CardForm.h"

#include "AppError.h"
#include "Conflitto.h"
#include "Connection.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "Conversions.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxLabel.h"
#include "ValoriUniti.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// Runs `write` as one transaction; on a database error rolls back and cancels the pending edits of
// `rs`, and answers false with the error. `aggiunta`: the edit refused was a new row.
std::optional<AppError> transazione(Connection &cnn, Recordset &rs, const std::function<void()> &write,
                                    bool *aggiunta, std::exception_ptr *originale)
{
    *aggiunta = false;
    try {
        Transaction transazione(cnn);
        write();
        transazione.commit();
        return std::nullopt;
    } catch (const AppError &e) {
        *originale = std::current_exception();
        *aggiunta = rs.isOpen() && rs.editMode() == Recordset::EditMode::Add;
        // the card keeps what the user typed
        if (rs.isOpen() && rs.editMode() != Recordset::EditMode::None)
            rs.cancelUpdate();
        // A row written before a later step failed was rolled back: it is read again, so that the
        // next save finds those values changed; a row the save added is gone from the set again,
        // and a row it deleted is back. After a conflict the row keeps what was read: the save
        // stays refused until the card is read again.
        if (e.number() != AppError::DbRowChanged && rs.isOpen()) {
            try {
                rs.resync();
            } catch (const AppError &) {
                // the error shown below is the one that matters
            }
        }
        return e;
    }
}

// Whether a refusal that found a row gone (the window's own row, or the card it hangs from) met the
// deletion of the whole current declaration: the other copy deleted it with its cards and modules, and
// the user is to be told that, not that a card can be opened again.
bool dichiarazioneEliminata(const ConflittoSalvataggio &c, const NomiConflitto &nomi)
{
    const QLatin1String sezAnag("SezAnag");
    if (nomi.ditta || nomi.tabella.compare(sezAnag, Qt::CaseInsensitive) == 0 || !vek || vek->Sa1ID <= 0 ||
        !db)
        return false;
    const bool rigaEliminata = std::any_of(c.scontri().begin(), c.scontri().end(), [&](const Scontro &s) {
        return s.tipo == Scontro::Tipo::Eliminata && s.identita.isEmpty() &&
               s.tabella.compare(sezAnag, Qt::CaseInsensitive) != 0;
    });
    if (!rigaEliminata)
        return false;
    try {
        Recordset rs;
        rs.open(QStringLiteral("SELECT saID FROM SezAnag WHERE (saID = ?)"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(vek->Sa1ID)});
        return rs.eof();
    } catch (const AppError &) {
        return false; // the refusal is told as it was found
    }
}

// Whether a refusal found no declaration to hang the window's rows from because none is chosen (the
// development menu opens the cards without one): nobody deleted anything, the user is to choose one.
bool nessunaDichiarazione(const ConflittoSalvataggio &c, const NomiConflitto &nomi)
{
    const QLatin1String sezAnag("SezAnag");
    if (nomi.ditta || nomi.tabella.compare(sezAnag, Qt::CaseInsensitive) == 0 || (vek && vek->Sa1ID > 0))
        return false;
    return std::any_of(c.scontri().begin(), c.scontri().end(), [&](const Scontro &s) {
        return s.tipo == Scontro::Tipo::Eliminata && s.identita.isEmpty() &&
               s.tabella.compare(sezAnag, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void CardForm::mostraErroreSalvataggio(const AppError &e, const NomiConflitto &nomi)
{
    if (const auto *c = dynamic_cast<const ConflittoSalvataggio *>(&e)) {
        if (nessunaDichiarazione(*c, nomi)) {
            MessageBoxes::beep();
            MessageBoxes::show(
                QStringLiteral("Attenzione, nessuna dichiarazione è stata scelta: ") +
                    (nomi.modulo ? QStringLiteral("il modulo non è stato salvato")
                                 : QStringLiteral("la scheda non è stata salvata")) +
                    QStringLiteral(" e i valori digitati sono ancora sullo schermo.") + u'\r' +
                    QStringLiteral(
                        "Scegliere o inserire una dichiarazione (scheda SA1), poi aprire di nuovo ") +
                    (nomi.modulo ? QStringLiteral("il modulo.") : QStringLiteral("la scheda.")),
                mbstyle::Exclamation, QStringLiteral("Salvataggio non eseguito"));
            return;
        }
        Scontro dichiarazione;
        dichiarazione.tipo = Scontro::Tipo::Eliminata;
        dichiarazione.tabella = QStringLiteral("SezAnag");
        const QString testo = dichiarazioneEliminata(*c, nomi)
                                  ? testoConflitto(ConflittoSalvataggio({dichiarazione}, e.source()), nomi)
                                  : testoConflitto(*c, nomi);
        MessageBoxes::beep();
        MessageBoxes::show(testo, mbstyle::Critical,
                           QStringLiteral("Errore codice: ") + hexString(e.number()));
        return;
    }
    msgErrore(QString(), e);
}

bool CardForm::scriviRiga(Connection &cnn, Recordset &rs, const std::function<void()> &write,
                          NomiConflitto nomi)
{
    bool aggiunta = false;
    std::exception_ptr originale;
    const std::optional<AppError> errore = transazione(cnn, rs, write, &aggiunta, &originale);
    if (!errore)
        return true;
    nomi.tabella = rs.isOpen() ? rs.tabellaBase() : QString();
    try {
        std::rethrow_exception(originale);
    } catch (const AppError &e) {
        mostraErroreSalvataggio(e, nomi);
    }
    return false;
}

bool CardForm::aggiornaRigaDi(Recordset &rs, const std::function<void()> &assegna, const NomiConflitto &nomi)
{
    return scriviRiga(
        db->vekCnn, rs,
        [&]() {
            assegna();
            rs.update();
        },
        nomi);
}

bool CardForm::scrivi(Connection &cnn, Recordset &rs, const std::function<void()> &write)
{
    m_giaPresente = 0;
    bool aggiunta = false;
    std::exception_ptr originale;
    const std::optional<AppError> errore = transazione(cnn, rs, write, &aggiunta, &originale);
    bool giaPresente = false;
    bool eliminata = false;
    if (errore) {
        try {
            std::rethrow_exception(originale);
        } catch (const RigaGiaPresente &e) {
            m_giaPresente = e.chiave();
            giaPresente = true;
        } catch (const AppError &e) {
            eliminata = schedaEliminata(e);
        }
    }
    // the fields left alone show what another copy stored meanwhile, unless the row is a new one
    // that was refused, or the card was deleted meanwhile (the screen keeps what it showed)
    if (!aggiunta && !giaPresente && !eliminata)
        rinfrescaCampi(rs, !errore);
    {
        Caricamento guard(this);
        for (const auto &azione : m_dopoScrittura)
            azione();
    }
    if (errore && !giaPresente) {
        try {
            std::rethrow_exception(originale);
        } catch (const AppError &e) {
            mostraErroreSalvataggio(e, nomiConflitto(rs));
        }
    }
    return !errore;
}

void CardForm::dopoOgniScrittura(std::function<void()> azione)
{
    m_dopoScrittura.push_back(std::move(azione));
}

bool CardForm::aggiornaRiga(Recordset &rs, const std::function<void()> &assegna)
{
    return scrivi(db->vekCnn, rs, [&]() {
        assegna();
        rs.update();
    });
}

// --- the words of a clash ---

NomiConflitto CardForm::nomiConflitto(const Recordset &rs) const
{
    NomiConflitto nomi;
    nomi.tabella = rs.isOpen() ? rs.tabellaBase() : QString();
    nomi.modulo = eModulo();
    nomi.eliminazione = m_eliminazione;
    nomi.campo = [this](const QString &colonna) { return nomeCampo(colonna); };
    nomi.linea = [this](const Scontro &s) { return nomeLinea(s); };
    return nomi;
}

QString CardForm::nomeLinea(const Scontro &scontro) const
{
    Q_UNUSED(scontro);
    return QString();
}

namespace {

// A caption as a label shows it, without its access-key mark and its closing colon.
QString etichettaPulita(QString testo)
{
    testo.remove(u'&');
    testo = testo.simplified();
    while (testo.endsWith(u':') || testo.endsWith(u'.'))
        testo.chop(1);
    return testo.trimmed();
}

// The text of a label widget of the kit or of Qt.
QString testoEtichetta(const QWidget *w)
{
    if (const auto *l = qobject_cast<const slxLabel *>(w))
        return l->Caption();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    return QString();
}

} // namespace

QString CardForm::nomeCampo(const QString &colonna) const
{
    const QString valore = valoriuniti::chiave(colonna);
    QWidget *campo = nullptr;
    for (const auto &c : campiLegati()) {
        if (c.second.compare(colonna, Qt::CaseInsensitive) == 0 && !campo)
            campo = c.first;
    }
    // a unit is named by its quantity's label
    if (!valore.isEmpty()) {
        for (const auto &c : campiLegati()) {
            if (qobject_cast<slxText *>(c.first) && valoriuniti::chiave(c.second) == valore) {
                campo = c.first;
                break;
            }
        }
    }
    return etichettaAccanto(campo);
}

QString CardForm::etichettaAccanto(const QWidget *campo) const
{
    if (!campo)
        return QString();
    if (const auto *spunta = qobject_cast<const QCheckBox *>(campo))
        return etichettaPulita(spunta->text());
    // the label on the field's row, on its left: the nearest one
    const QWidget *parent = campo->parentWidget();
    if (!parent)
        return QString();
    const QRect r = campo->geometry();
    const QWidget *migliore = nullptr;
    for (const QWidget *w : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == campo || testoEtichetta(w).trimmed().isEmpty())
            continue;
        const QRect g = w->geometry();
        const int centro = g.center().y();
        if (centro < r.top() || centro > r.bottom() || g.right() > r.left() + 4)
            continue;
        if (!migliore || g.right() > migliore->geometry().right())
            migliore = w;
    }
    return migliore ? etichettaPulita(testoEtichetta(migliore)) : QString();
}

// --- what another copy stored meanwhile ---

QVector<QPair<QWidget *, QString>> CardForm::campiLegati() const
{
    QVector<QPair<QWidget *, QString>> out;
    for (slxText *t : m_testi)
        out << qMakePair(static_cast<QWidget *>(t), t->Field());
    for (const auto &c : m_spunte)
        out << qMakePair(static_cast<QWidget *>(c.first), c.second);
    for (comboKgt *k : m_unita)
        out << qMakePair(static_cast<QWidget *>(k), k->Field());
    return out;
}

Value CardForm::valoreCampo(QWidget *w) const
{
    if (auto *t = qobject_cast<slxText *>(w))
        return t->Value();
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return Value(c->isChecked());
    if (auto *k = qobject_cast<comboKgt *>(w))
        return Value(int(k->Value()));
    return Value::null();
}

void CardForm::rinfrescaCampi(Recordset &rs, bool salvato)
{
    const QVector<QPair<QWidget *, QString>> campi = campiLegati();
    if (campi.isEmpty() || !rs.isOpen() || rs.eof() || rs.bof())
        return;
    // written: a field that shows what the row now holds shows it as read; one the write gave another
    // value (a deletion that clears the card) keeps what the user typed there as a change
    if (salvato) {
        try {
            for (const auto &c : campi) {
                const int i = rs.fieldIndex(c.second);
                const Value mostrato = valoreCampo(c.first);
                if (i >= 0 && valoriuniti::uguali(c.second, mostrato, rs.field(i)))
                    m_letti.insert(c.first, mostrato);
            }
        } catch (const AppError &) {
            return; // the row was deleted: nothing of it to show
        }
    }
    // the fields left alone, a quantity and its unit together
    QSet<QString> toccati;
    for (const auto &c : campi) {
        const auto letto = m_letti.constFind(c.first);
        if (letto == m_letti.constEnd() || *letto != valoreCampo(c.first))
            toccati.insert(valoriuniti::chiave(c.second).isEmpty() ? c.second.toLower()
                                                                   : valoriuniti::chiave(c.second));
    }
    QVector<QPair<QWidget *, int>> intatti;
    QVector<int> colonne;
    for (const auto &c : campi) {
        const QString valore =
            valoriuniti::chiave(c.second).isEmpty() ? c.second.toLower() : valoriuniti::chiave(c.second);
        const int i = rs.fieldIndex(c.second);
        if (toccati.contains(valore) || i < 0 || !m_letti.contains(c.first))
            continue;
        intatti << qMakePair(c.first, i);
        colonne << i;
    }
    try {
        if (colonne.isEmpty() || !rs.rileggi(colonne))
            return;
    } catch (const AppError &) {
        return; // only the display of another copy's change is missing
    }
    Caricamento guard(this);
    for (const auto &c : std::as_const(intatti)) {
        const Value ora = rs.field(c.second);
        if (auto *t = qobject_cast<slxText *>(c.first))
            t->setValue(ora);
        else if (auto *k = qobject_cast<comboKgt *>(c.first))
            k->setValue(ora);
        else if (auto *b = qobject_cast<QCheckBox *>(c.first))
            b->setChecked(!ora.isNull() && ora.toBool());
        m_letti.insert(c.first, valoreCampo(c.first));
    }
}
