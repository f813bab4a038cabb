// A clash on any field of cards SA1, SA-AUT and MAT (another copy stored a value in the field this
// window changed) names the field by the label the card shows beside it, never "alcuni campi".
#include "CardTestSupport.h"

#include "CardForm.h"
#include "Connection.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SezAnag.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

namespace {

struct CartaScontro
{
    const char *nome;
    qint32 id;
    const char *form;
    const char *tipizzati; // "colonna=valore ...": the value this window types where any other is refused
    const char *altrove;   // columns whose clash another test drives (they take a value only with another)
};

void PrintTo(const CartaScontro &c, std::ostream *os)
{
    *os << c.nome;
}

// The value this window types and the one the other copy stores, by the box's kind.
std::pair<Value, Value> valori(const slxText *t)
{
    switch (t->tipo()) {
    case TipoCampo::Data:
        return {Value(QDate(2014, 5, 6)), Value(QDate(2014, 7, 8))};
    case TipoCampo::Intero:
    case TipoCampo::Decimale:
        return {Value(7), Value(9)};
    default:
        return {Value(QStringLiteral("PROVA")), Value(QStringLiteral("ALTRO"))};
    }
}

class ScontroCampi : public CardTest, public ::testing::WithParamInterface<CartaScontro>
{
protected:
    // Closed without saving, as the user leaves it after the refusal.
    static void chiudi(CardForm *f)
    {
        f->pulsanteSalva()->setEnabled(false);
        f->unload(0);
        QCoreApplication::processEvents();
    }
};

TEST_P(ScontroCampi, EveryFieldIsNamedByItsLabel)
{
    const CartaScontro &c = GetParam();
    start("Sa1ID=10\r\n");
    CardForm *f = dynamic_cast<CardForm *>(apriForm(c.id, c.form));
    ASSERT_TRUE(f);
    QStringList colonne;
    for (const slxText *t : f->findChildren<slxText *>())
        if (!t->Field().isEmpty() && t->Enabled() && !t->Locked() &&
            !QString::fromLatin1(c.altrove).split(u' ').contains(t->Field(), Qt::CaseInsensitive))
            colonne << t->Field();
    ASSERT_FALSE(colonne.isEmpty());
    chiudi(f);
    QStringList senzaNome;
    for (const QString &colonna : std::as_const(colonne)) {
        f = dynamic_cast<CardForm *>(apriForm(c.id, c.form));
        ASSERT_TRUE(f) << colonna.toStdString();
        slxText *t = nullptr;
        for (slxText *b : f->findChildren<slxText *>())
            if (b->Field() == colonna)
                t = b;
        ASSERT_TRUE(t);
        auto [mio, altro] = valori(t);
        for (const QString &v : QString::fromLatin1(c.tipizzati).split(u' ', Qt::SkipEmptyParts))
            if (v.section(u'=', 0, 0).compare(colonna, Qt::CaseInsensitive) == 0)
                mio = Value(v.section(u'=', 1));
        const Value prima = campo(10, colonna);
        {
            // another copy of the program stores the field meanwhile
            Connection altra;
            altra.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
            altra.execute(QStringLiteral("UPDATE SezAnag SET %1 = ? WHERE saID = 10").arg(colonna), {altro});
        }
        t->setValue(mio);
        f->setModificato();
        m_app.boxes.clear();
        m_app.boxes.answer(answer::Ok);
        const Salvataggio esito = f->salvaScheda();
        const QString testo = m_app.boxes.count() > 0 ? m_app.boxes.last().text : QString();
        if (esito != Salvataggio::Rifiutato || !testo.contains(QStringLiteral("campo \"")) ||
            testo.contains(QStringLiteral("alcuni campi")))
            senzaNome << colonna + QStringLiteral(": ") + testo.left(300);
        chiudi(f);
        db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET %1 = ? WHERE saID = 10").arg(colonna), {prima});
    }
    EXPECT_TRUE(senzaNome.isEmpty()) << senzaNome.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schede, ScontroCampi,
                         ::testing::Values(CartaScontro{"SA1", 1, "SezAnag", "attIstat=011100", ""},
                                           // the landfill's capacity goes with its class
                                           CartaScontro{"SA_AUT", 2, "SA_AUT", "",
                                                        "crQta1 crQta2 crQta3 crQta4 crQta5"},
                                           CartaScontro{"MAT", 3, "SA_MAT", "", ""}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
