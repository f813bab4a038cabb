// Values that a clerk types and then leaves by a key that checks no field, or right after a save, a
// choice or a tax code: each value lands in the field the screen framed, or is refused with a word.
// Offscreen the keys are key events; on a real display (scripts/e2e-shots.sh) they come from the X
// server at a person's pace and typed ahead.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "SezAnag.h"
#include "Tastiera.h"
#include "comboCom.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

class Valori : public Percorso
{
protected:
    // The rows of a query of one column, joined by blanks.
    static QString letto(const QString &sql)
    {
        Recordset rs;
        rs.open(sql, db->vekCnn);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString();
        return out.join(u' ');
    }
};

// Card SA1 stored, a municipality typed over one of its two and Ctrl+F4 at once: the name typed is
// taken before the close, so the card asks to be saved and Yes stores that municipality.
TEST_F(Valori, CtrlF4RightAfterAMunicipalityTypedTakesItBeforeTheClose)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    const QString varedo =
        letto(QStringLiteral("SELECT PrvIstat || '/' || ComIstat FROM Comuni WHERE ComDesc = 'VAREDO'"));
    ASSERT_FALSE(varedo.isEmpty());
    const struct
    {
        int comune;
        const char *colonne;
    } casi[] = {{1, "slPrvIstat || '/' || slComIstat"}, {0, "prvIstat || '/' || comIstat"}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.colonne);
        auto *c = menu<SezAnag>("sms0");
        ASSERT_TRUE(c);
        QPointer<SezAnag> carta(c);
        attiva();
        comboCom *com = c->cmbCom(caso.comune);
        com->innerList()->lineEdit()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(com)) << fuoco().toStdString();
        com->innerList()->lineEdit()->selectAll();
        scrivi(QStringLiteral("VAREDO"));
        m_app.boxes.clear();
        m_app.boxes.answer(answer::Yes);
        premi(QStringLiteral("ctrl+F4"));
        EXPECT_TRUE(QTest::qWaitFor([carta]() { return !carta || !carta->isLoaded(); }, 5000))
            << "the card stayed open; " << m_app.boxes.notices().join(u'/').toStdString();
        ASSERT_EQ(m_app.boxes.boxes().size(), 1) << m_app.boxes.notices().join(u'/').toStdString();
        EXPECT_EQ(m_app.boxes.boxes().first().text, CardForm::domandaChiusura());
        EXPECT_EQ(letto(QStringLiteral("SELECT %1 FROM SezAnag").arg(QString::fromLatin1(caso.colonne))),
                  varedo);
        if (carta)
            carta->unload(1);
        flushEvents();
    }
}

} // namespace
