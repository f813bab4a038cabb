// Two copies of the program on one database (see DueFinestre.h), on the cards that are a part of the
// declaration's own row (SA-AUT, MAT): a card deleted in one window stays deleted when the other window,
// which showed it before the deletion, saves it: the save is refused in words, nothing is stored, the
// other window's screen keeps what it showed and what was typed; the card opened again is a new one.
#include "DueFinestre.h"

#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SezAnag.h"
#include "hNav.h"
#include "tbButton.h"
#include "vekClass.h"

namespace {

// A card of the declaration's row in these tests: its menu item, its delete button, the boxes A fills
// (and the text typed), the box B types into afterwards.
struct CartaDellaRiga
{
    const char *nome;
    const char *voce;
    int elimina;                    // the index of its "Elimina"
    int caselle[2];                 // A's boxes
    const char *testi[2];           // what A types there
    const char *mostrati[2];        // what they show once typed
    int casellaB;                   // B's box
    const char *testoB, *mostratoB; // what B types there, and what it shows
    const char *colonne[3];         // A's two columns and B's, as stored
};

const CartaDellaRiga kCarte[] = {
    {"SA-AUT",
     "sms1",
     2,
     {SA_AUT::VfuAut208, SA_AUT::EmasNumero},
     {"01/02/2013", "815"},
     {"01/02/2013", "815"},
     SA_AUT::Iso14000,
     "03/04/2014",
     "03/04/2014",
     {"vfuAut208", "emasNumb", "iso14000"}},
    {"MAT",
     "smMat",
     1,
     {0, 1},
     {"5", "7"},
     {"5,000", "7,000"},
     2,
     "9",
     "9,000",
     {"msQta01", "msQta02", "msQta03"}},
};

slxText *casellaDi(CardForm *c, int i)
{
    if (auto *a = dynamic_cast<SA_AUT *>(c))
        return a->slt(i);
    if (auto *m = dynamic_cast<SA_MAT *>(c))
        return m->slt(i);
    return nullptr;
}

slxButton *pulsanteDi(CardForm *c, int i)
{
    if (auto *a = dynamic_cast<SA_AUT *>(c))
        return a->slb(i);
    if (auto *m = dynamic_cast<SA_MAT *>(c))
        return m->slb(i);
    return nullptr;
}

// The stored columns of the declaration's row, "Null" for none, joined by " | ".
QString colonneSalvate(qint32 saID, const char *const (&colonne)[3])
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT %1, %2, %3 FROM SezAnag WHERE saID = ?")
                .arg(QLatin1String(colonne[0]), QLatin1String(colonne[1]), QLatin1String(colonne[2])),
            db->vekCnn, Recordset::LockType::ReadOnly, {Value(saID)});
    QStringList out;
    for (int i = 0; i < 3; ++i)
        out << (rs.field(i).isNull() ? QStringLiteral("Null") : rs.field(i).toString());
    return out.join(QStringLiteral(" | "));
}

// What card SA1 shows of its navigator and the current declaration: "Unità locale 1 di 2 | saID".
QString unitaMostrata(SezAnag *sa1)
{
    return sa1->nav()->Text() +
           QStringLiteral(" %1 di %2 | %3").arg(sa1->nav()->Value()).arg(sa1->nav()->Max()).arg(vek->Sa1ID);
}

} // namespace

// The other copy: the cards of the menu, typed into, saved, closed without saving; card SA1's navigator.
void DueFinestre::altraCopiaSchede()
{
    ASSERT_NO_FATAL_FAILURE(avviaAltraCopia());
    SecondaCopia::servi([this](const QString &comando) -> QString {
        const QStringList p = comando.split(u' ');
        davanti();
        CardForm *c = carta();
        if (p[0] == QLatin1String("sa1")) {
            auto *sa1 = dynamic_cast<SezAnag *>(apriDalMenu("sms0"));
            return sa1 ? unitaMostrata(sa1) : QStringLiteral("scheda non aperta");
        }
        if (p[0] == QLatin1String("apri") && p.size() == 2) {
            FormBase *f = apriDalMenu(p[1].toLatin1().constData());
            (void)QTest::qWaitFor(
                [&f]() { return dynamic_cast<CardForm *>(f = ultimaFinestra()) != nullptr; }, 3000);
            c = dynamic_cast<CardForm *>(f);
            return c ? QStringLiteral("ok")
                     : QStringLiteral("scheda non aperta: ") +
                           (frmMain->item(p[1])->isEnabled() ? QStringLiteral("voce attiva, ")
                                                             : QStringLiteral("voce spenta, ")) +
                           (f ? f->formName() : QStringLiteral("nessuna"));
        }
        if (!c)
            return QStringLiteral("scheda non aperta");
        if (p[0] == QLatin1String("unita")) {
            auto *sa1 = dynamic_cast<SezAnag *>(c);
            return sa1 ? unitaMostrata(sa1) : QStringLiteral("scheda non aperta");
        }
        if (p[0] == QLatin1String("nav") && p.size() == 2) {
            auto *sa1 = dynamic_cast<SezAnag *>(c);
            if (!sa1)
                return QStringLiteral("scheda non aperta");
            tbButton *b = sa1->nav()->tbn(p[1].toInt());
            if (b->isEnabled()) {
                premi(b);
                flushEvents();
            }
            return unitaMostrata(sa1);
        }
        if (p[0] == QLatin1String("scrivi") && p.size() == 3) {
            scrivi(casellaDi(c, p[1].toInt()), p[2]);
            return casellaDi(c, p[1].toInt())->Text();
        }
        if (p[0] == QLatin1String("casella") && p.size() == 2)
            return casellaDi(c, p[1].toInt())->Text();
        if (p[0] == QLatin1String("salva")) {
            RispostaVera box(QStringLiteral("un'altra finestra"), QString(), QStringLiteral("Return"),
                             QStringLiteral("b-scheda-eliminata"));
            if (salvaConClic(c))
                return QStringLiteral("salvato");
            return box.titolo() + QStringLiteral(" | ") +
                   QString(box.testo()).replace(u'\r', u' ').replace(u'\n', u' ');
        }
        if (p[0] == QLatin1String("foto") && p.size() == 2) {
            sulloSchermo(c, QStringLiteral("b-") + p[1]);
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("chiudi")) {
            // closed without saving, as its close box closes it
            c->pulsanteSalva()->setEnabled(false);
            const QPointer<CardForm> chiusa(c);
            c->unload(0);
            flushEvents();
            return chiusa && chiusa->isLoaded() ? QStringLiteral("aperta") : QStringLiteral("ok");
        }
        return QStringLiteral("comando sconosciuto");
    });
    apriFinestra(100);
}

TEST_F(DueFinestre, ACardDeletedInOneWindowStaysDeletedWhenTheOtherSaves)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopiaSchede();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    const qint32 saID = m_saID;
    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    for (const CartaDellaRiga &k : kCarte) {
        SCOPED_TRACE(k.nome);
        const QString nome = QString::fromLatin1(k.nome).toLower();
        // this window fills the card and saves it
        davanti();
        auto *a = dynamic_cast<CardForm *>(apriDalMenu(k.voce));
        ASSERT_TRUE(a);
        for (int i = 0; i < 2; ++i)
            scrivi(casellaDi(a, k.caselle[i]), QString::fromLatin1(k.testi[i]));
        EXPECT_TRUE(salvaConClic(a));
        const QString salvata = colonneSalvate(saID, k.colonne);
        // the other window opens it and types into another box
        ASSERT_EQ(b.comando(QStringLiteral("apri ") + QLatin1String(k.voce)), QStringLiteral("ok"));
        EXPECT_EQ(b.comando(QStringLiteral("scrivi %1 %2").arg(k.casellaB).arg(QLatin1String(k.testoB))),
                  QString::fromLatin1(k.mostratoB));
        // this window deletes the card
        davanti();
        {
            RispostaVera box(QStringLiteral("sei sicuro?"), QStringLiteral("Sì"), QString(),
                             QStringLiteral("a-elimina-") + nome);
            const QPointer<CardForm> carta(a);
            premi(pulsanteDi(a, k.elimina));
            EXPECT_TRUE(QTest::qWaitFor([carta]() { return !carta || !carta->isVisible(); }, 5000));
            EXPECT_TRUE(box.vista());
        }
        const QString eliminata = colonneSalvate(saID, k.colonne);
        EXPECT_NE(eliminata, salvata);
        // the other window saves: refused, in words, nothing stored, its screen as it was
        const QString esito = b.comando(QStringLiteral("salva"));
        EXPECT_TRUE(esito.startsWith(QStringLiteral("Errore codice: 80040E38 | Attenzione, un'altra finestra "
                                                    "del programma o un altro utente ha eliminato questa "
                                                    "scheda dopo che è stata aperta.")))
            << esito.toStdString();
        EXPECT_TRUE(esito.contains(QStringLiteral("La scheda non è stata salvata e i valori digitati sono "
                                                  "ancora sullo schermo.")))
            << esito.toStdString();
        EXPECT_EQ(colonneSalvate(saID, k.colonne), eliminata);
        EXPECT_EQ(b.comando(QStringLiteral("foto ") + nome + QStringLiteral("-eliminata-altrove")),
                  QStringLiteral("ok"));
        schermoIntero(nome + QStringLiteral("-eliminata-altrove"));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(b.comando(QStringLiteral("casella %1").arg(k.caselle[i])),
                      QString::fromLatin1(k.mostrati[i]));
        EXPECT_EQ(b.comando(QStringLiteral("casella %1").arg(k.casellaB)), QString::fromLatin1(k.mostratoB));
        // a second save is refused the same way: the card is entered again by opening it again
        EXPECT_TRUE(
            b.comando(QStringLiteral("salva")).contains(QStringLiteral("ha eliminato questa scheda")));
        EXPECT_EQ(colonneSalvate(saID, k.colonne), eliminata);
        EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("ok"));
        ASSERT_EQ(b.comando(QStringLiteral("apri ") + QLatin1String(k.voce)), QStringLiteral("ok"));
        EXPECT_EQ(b.comando(QStringLiteral("scrivi %1 %2").arg(k.casellaB).arg(QLatin1String(k.testoB))),
                  QString::fromLatin1(k.mostratoB));
        EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
        EXPECT_NE(colonneSalvate(saID, k.colonne), eliminata);
        EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("ok"));
    }
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

// Card SA1 open in the other window on the second of two local units of a firm; this window deletes that
// unit, and the other window's check for changes (once a second) runs before the user moves. The other
// window's navigator follows: a move leads among the units stored now ("1 di 1"), never back to the
// deleted one, which never becomes the current declaration again. A unit added and then deleted while
// the other window shows another one is counted by that check alone, as an addition is.
TEST_F(DueFinestre, TheNavigatorOfTheOtherWindowFollowsADeletedUnit)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopiaSchede();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    const qint32 prima = m_saID;
    const qint32 seconda = copiaDichiarazione(prima, kDitta, kRagSoc, QStringLiteral("Lanciano"));
    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    // the other copy starts on the last declaration: the second unit
    const QString unita = QStringLiteral("Unità locale %1 di %2 | %3");
    ASSERT_EQ(b.comando(QStringLiteral("sa1")), unita.arg(2).arg(2).arg(seconda));
    // this window deletes the second unit; the other window's card shows it still, unchanged
    db->vekCnn.execute(QStringLiteral("DELETE FROM SezAnag WHERE saID = ?"), {Value(seconda)});
    // the other window's check for changes runs meanwhile: the unit shown stays until it is left
    QTest::qWait(2500);
    EXPECT_EQ(b.comando(QStringLiteral("unita")), unita.arg(2).arg(2).arg(seconda));
    EXPECT_EQ(b.comando(QStringLiteral("foto sa1-unita-eliminata")), QStringLiteral("ok"));
    // back: the first unit, counted among the units stored now
    EXPECT_EQ(b.comando(QStringLiteral("nav 1")), unita.arg(1).arg(1).arg(prima));
    // forward and last: the deleted unit is not there to go to
    EXPECT_EQ(b.comando(QStringLiteral("nav 2")), unita.arg(1).arg(1).arg(prima));
    EXPECT_EQ(b.comando(QStringLiteral("nav 3")), unita.arg(1).arg(1).arg(prima));
    EXPECT_EQ(b.comando(QStringLiteral("foto sa1-unita-seguita")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("sa1-unita-seguita"));
    // a unit added, then deleted, while the other window shows the first: its count follows both
    const qint32 terza = copiaDichiarazione(prima, kDitta, kRagSoc, QStringLiteral("Vasto"));
    QTest::qWait(2500);
    EXPECT_EQ(b.comando(QStringLiteral("unita")), unita.arg(1).arg(2).arg(prima));
    db->vekCnn.execute(QStringLiteral("DELETE FROM SezAnag WHERE saID = ?"), {Value(terza)});
    QTest::qWait(2500);
    EXPECT_EQ(b.comando(QStringLiteral("unita")), unita.arg(1).arg(1).arg(prima));
    EXPECT_EQ(b.comando(QStringLiteral("nav 3")), unita.arg(1).arg(1).arg(prima));
    EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("ok"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}
