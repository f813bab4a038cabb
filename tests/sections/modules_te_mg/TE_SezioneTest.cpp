// The transporters modules of the section cards (TE_VEIC, TE_RAEE, TE_IMB): the code list and its
// pictures, the transporters of a code in name order, adding, editing and deleting transporters with
// the registry, the checks, the save question on every way out of a changed transporter, and the
// empty code list.
#include "CardTestSupport.h"
#include "CommitFallito.h"
#include "WasteHarness.h"

#include "CodFisc.h"
#include "ElencoTrasportatori.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "RegistraRaee.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "SchedaSezione.h"
#include "TE_Sezione.h"

#include "../modules_rt_dr/SchedeSezione.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Carta
{
    Sezione sezione;
    const char *nome;   // the card's form
    qint32 finestra;    // its window id
    const char *modulo; // the module form
    const char *tabella, *chiave, *genitore;
    qint32 idScheda;
};

const Carta kCarte[] = {
    {Sezione::Veic, "vfu_AUT", 6, "TE_VEIC", "ModVfu", "mvID", "vfuID", 1},
    {Sezione::Raee, "raee_TRA", 9, "TE_RAEE", "ModRaee", "msrID", "srID", 1},
    {Sezione::Imb, "sezImb", 11, "TE_IMB", "ModImb", "mbID", "siID", 1},
};

const Carta &carta(Sezione s)
{
    for (const Carta &c : kCarte)
        if (c.sezione == s)
            return c;
    return kCarte[0];
}

// A well-formed tax code that the registry does not hold.
QString codiceNuovo()
{
    const QString base = QStringLiteral("0222222222");
    return base + codFiscCheckChar(base);
}

class TE_SezioneTest : public WasteTest
{
protected:
    TE_Sezione *apri(Sezione s, const QStringList &sql = {})
    {
        start("Sa1ID=30\r\n", QStringLiteral("temodules"));
        registraSchedeSezioni();
        registraModuliTE();
        for (const QString &q : sql)
            esegui(q);
        const Carta &c = carta(s);
        EXPECT_TRUE(apriFinestra(c.finestra));
        m_card = dynamic_cast<SchedaSezione *>(mostraFinestra(QString::fromLatin1(c.nome)));
        flushEvents();
        return apriModuloDi<TE_Sezione>(m_card, 5);
    }

    // "code:picture" of every item of the code list.
    static QStringList codici(TE_Sezione *m) { return vociSelettore(m->selettore()); }
    static int immagine(TE_Sezione *m, const QString &codice)
    {
        const SelettoreRifiuto *sel = m->selettore();
        for (int i = 0; i < sel->conteggio(); ++i)
            if (sel->voce(i).testo == codice)
                return sel->voce(i).immagine;
        return -1;
    }
    // "N°|tax code|name" of every item of the list, as shown.
    static QStringList righe(TE_Sezione *m)
    {
        QStringList r;
        for (int i = 0; i < m->lv()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = m->lv()->topLevelItem(i);
            r << it->text(2) + u'|' + it->text(0) + u'|' + it->text(1);
        }
        return r;
    }
    // Chooses a code in the list as the user does.
    static void scegliCodice(TE_Sezione *m, const QString &codice)
    {
        QComboBox *cmb = m->selettore()->cmbRif();
        const int i = cmb->findText(codice);
        ASSERT_GE(i, 0) << codice.toStdString();
        cmb->setCurrentIndex(i);
        m->selettore()->cambia();
        flushEvents();
    }
    static void scegliRiga(TE_Sezione *m, int i) { m->lv()->setCurrentItem(m->lv()->topLevelItem(i)); }
    static int trasportatori(const Carta &c, const QString &codice)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tipoMod = %3 AND rifCod = '%2'")
                         .arg(QString::fromLatin1(c.tabella), codice)
                         .arg(sqlTipoMod(TipoModulo::TE)));
    }
    static Value colonna(const Carta &c, qint32 id, const char *col)
    {
        return campo(QString::fromLatin1(c.tabella), QString::fromLatin1(c.chiave), id,
                     QString::fromLatin1(col));
    }

    SchedaSezione *m_card = nullptr;
};

// --- opening: the code list with its pictures, the first code's transporters ---

struct AperturaTE
{
    Sezione sezione;
    QStringList codici;  // "code:picture" with the box "Tutti i CER" clear
    QStringList righe;   // the first code's transporters
    qint32 moduloAperto; // as the card set it, or as it was
    const char *titolo;
};

class TE_Apertura : public TE_SezioneTest, public ::testing::WithParamInterface<AperturaTE>
{};

TEST_P(TE_Apertura, ListsTheCardsCodesAndTheFirstCodesTransportersInNameOrder)
{
    const AperturaTE &p = GetParam();
    moduloAperto = 0;
    TE_Sezione *m = apri(p.sezione);
    ASSERT_TRUE(m);
    EXPECT_EQ(
        m->windowTitle(),
        QString::fromUtf8(carta(p.sezione).modulo).replace(u'_', u'-').prepend(QStringLiteral("Modulo ")));
    EXPECT_EQ(m->bandaTitolo()->Caption(), QString::fromUtf8(p.titolo));
    EXPECT_EQ(codici(m), p.codici);
    EXPECT_EQ(righe(m), p.righe);
    // the description reaches to 8 pixels short of the band's right edge
    const slxText *descrizione = m->selettore()->descrizione();
    EXPECT_EQ(descrizione->geometry().right() + 1, descrizione->parentWidget()->width() - 8);
    EXPECT_EQ(moduloAperto, p.moduloAperto);
    // the first item is loaded, "Salva modulo" off: a stored transporter keeps its tax code; the
    // new item alone is open for one
    const bool nuovo = p.righe.size() == 1;
    EXPECT_EQ(m->chiaveModulo() == QStringLiteral("K0"), nuovo);
    EXPECT_EQ(m->slt(0)->Enabled(), nuovo);
    EXPECT_EQ(m->slb(0)->Enabled(), nuovo);
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->pulsanteNuovo()->Enabled(), !nuovo);
    EXPECT_EQ(m->pulsanteElimina()->Enabled(), !nuovo);
    // placed below the collapsed card, across the workspace, down to its bottom
    auto *sub = finestra(m);
    auto *subCard = finestra(m_card);
    ASSERT_TRUE(sub && subCard);
    EXPECT_EQ(sub->y(), subCard->y() + subCard->height());
    EXPECT_EQ(sub->width(), sub->parentWidget()->width());
    EXPECT_EQ(sub->y() + sub->height(), sub->parentWidget()->height());
    shot(QStringLiteral("te-%1").arg(QString::fromLatin1(carta(p.sezione).modulo).toLower()));
    // closing gives the card back
    EXPECT_TRUE(m->unload(unloadmode::FormControlMenu));
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_TRUE(m_card->isEnabled());
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    Sezioni, TE_Apertura,
    ::testing::Values(
        // vehicles: a code with card rows and modules is green (the card's quantity 0 counts), a
        // module's code missing from the card red, a code whose only module is received no picture
        AperturaTE{Sezione::Veic,
                   {QStringLiteral("160104:20"), QStringLiteral("160106:0"), QStringLiteral("160107:21")},
                   {QStringLiteral("1|01234567897|L'ACQUA D'ORO SRL"),
                    QStringLiteral("2|RSSMRA80A01H501U|MARIO ROSSI"), QStringLiteral("*|[Nuovo]| ")},
                   23,
                   "Modulo TE-VEIC - Elenco dei trasportatori cui è stato affidato il rifiuto"},
        // electrical equipment: a card quantity of 0 makes the code red
        AperturaTE{
            Sezione::Raee,
            {QStringLiteral("160214:0"), QStringLiteral("200123:21"), QStringLiteral("200136:0")},
            {QStringLiteral("*|[Nuovo]| ")},
            0,
            "Modulo TE-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche trasportati da terzi"},
        AperturaTE{Sezione::Imb,
                   {QStringLiteral("150101:20"), QStringLiteral("150104:0")},
                   {QStringLiteral("1|01234567897|L'ACQUA D'ORO SRL"), QStringLiteral("*|[Nuovo]| ")},
                   43,
                   "Modulo TE-IMB - Rifiuti di imballaggio trasportati da terzi"}));

// --- adding, editing and deleting a transporter; the code's picture ---

struct Inserimento
{
    Sezione sezione;
    bool tutti;         // the code is reached with "Tutti i CER"
    const char *codice; // a code without transporters
    int immagine;       // its picture after the first save
};

class TE_Inserimento : public TE_SezioneTest, public ::testing::WithParamInterface<Inserimento>
{};

TEST_P(TE_Inserimento, ANewTransporterIsStoredRegisteredEditedAndDeleted)
{
    const Inserimento &p = GetParam();
    const Carta &c = carta(p.sezione);
    const QString codice = QString::fromLatin1(p.codice);
    TE_Sezione *m = apri(p.sezione);
    ASSERT_TRUE(m);
    if (p.tutti) {
        m->selettore()->chkAll()->setChecked(true);
        flushEvents();
    }
    scegliCodice(m, codice);
    ASSERT_EQ(m->chiaveRifiuto(), QStringLiteral("K") + codice);
    EXPECT_EQ(righe(m), QStringList{QStringLiteral("*|[Nuovo]| ")});
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K0"));
    EXPECT_EQ(immagine(m, codice), 0);

    // a tax code the registry lacks: the name typed before goes, "Salva modulo" on
    m->slt(1)->setValue(Value(QStringLiteral("SCRITTO PRIMA")));
    const QString cf = codiceNuovo();
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_TRUE(m->slt(1)->Value().isNull());
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_FALSE(m->pulsanteNuovo()->Enabled());
    EXPECT_FALSE(m->pulsanteElimina()->Enabled());
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("CAMION VELOCI SRL")));
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("12,5")));
    m->kgt()->setValue(Value(2));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(m_app.boxes.count(), 0);
    const qint32 id = m->idModulo;
    ASSERT_GT(id, 0);
    EXPECT_EQ(colonna(c, id, c.genitore).toLong(), c.idScheda);
    EXPECT_EQ(colonna(c, id, "tipoMod").toLong(), valoreTipoMod(TipoModulo::TE));
    EXPECT_EQ(colonna(c, id, "rifCod").toString(), codice);
    EXPECT_EQ(colonna(c, id, "CodFisc").toString(), cf);
    EXPECT_EQ(colonna(c, id, "RagSoc").toString(), QStringLiteral("CAMION VELOCI SRL"));
    EXPECT_DOUBLE_EQ(colonna(c, id, "qtaMod").toDouble(), 12.5);
    EXPECT_EQ(colonna(c, id, "umiMod").toLong(), 2);
    EXPECT_EQ(conta(QStringLiteral(
                        "SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = 'CAMION VELOCI SRL' "
                        "AND Via IS NULL")
                        .arg(cf)),
              1);
    EXPECT_EQ(righe(m),
              (QStringList{QStringLiteral("1|%1|CAMION VELOCI SRL").arg(cf), QStringLiteral("*|[Nuovo]| ")}));
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K%1").arg(id));
    EXPECT_EQ(immagine(m, codice), p.immagine);
    shot(QStringLiteral("te-salvato-%1").arg(codice));
    EXPECT_FALSE(m->slt(0)->Enabled());
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_TRUE(m->pulsanteNuovo()->Enabled());
    EXPECT_TRUE(m->pulsanteElimina()->Enabled());

    // edited: name, quantity and unit are rewritten, the registry is left alone
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("CAMION LENTI SRL")));
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("3")));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(colonna(c, id, "RagSoc").toString(), QStringLiteral("CAMION LENTI SRL"));
    EXPECT_DOUBLE_EQ(colonna(c, id, "qtaMod").toDouble(), 3);
    EXPECT_EQ(conta(QStringLiteral(
                        "SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = 'CAMION VELOCI SRL'")
                        .arg(cf)),
              1);
    EXPECT_EQ(righe(m),
              (QStringList{QStringLiteral("1|%1|CAMION LENTI SRL").arg(cf), QStringLiteral("*|[Nuovo]| ")}));

    // deleted: No keeps it, Yes deletes it; the code loses its picture
    m_app.boxes.answer(answer::No);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo selezionato\rsei sicuro?"));
    EXPECT_EQ(trasportatori(c, codice), 1);
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(trasportatori(c, codice), 0);
    EXPECT_EQ(righe(m), QStringList{QStringLiteral("*|[Nuovo]| ")});
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K0"));
    EXPECT_TRUE(m->slt(0)->Enabled());
    EXPECT_TRUE(m->slt(1)->Value().isNull());
    EXPECT_EQ(immagine(m, codice), 0);
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(Sezioni, TE_Inserimento,
                         ::testing::Values(
                             // a card row of quantity 0 is enough for green
                             Inserimento{Sezione::Veic, false, "160106", 20},
                             Inserimento{Sezione::Raee, false, "160214", 20},
                             // electrical equipment: a card row without quantity leaves it red
                             Inserimento{Sezione::Raee, false, "200136", 21},
                             Inserimento{Sezione::Imb, false, "150104", 20},
                             // a reference code the card lacks
                             Inserimento{Sezione::Imb, true, "150102", 21}));

// A new transporter whose write is refused at the commit: nothing is stored, the list and the row
// set hold only the stored transporters, and the same one saves once when the write goes through.
struct CommitRifiutato
{
    Sezione sezione;
    const char *codice; // the first code, with transporters
    QStringList righe;  // its list as stored
};

class TE_Commit : public TE_SezioneTest, public ::testing::WithParamInterface<CommitRifiutato>
{};

TEST_P(TE_Commit, ANewTransporterRefusedAtTheCommitIsNotListedAndSavesOnceLater)
{
    const CommitRifiutato &p = GetParam();
    const Carta &c = carta(p.sezione);
    const QString codice = QString::fromLatin1(p.codice);
    TE_Sezione *m = apri(p.sezione);
    ASSERT_TRUE(m);
    ASSERT_EQ(righe(m), p.righe);
    const int salvati = trasportatori(c, codice);
    Recordset &rs = *m->rsModuli();
    const int righeInsieme = rs.recordCount();
    m->lv()->setCurrentItem(m->lv()->topLevelItem(m->lv()->topLevelItemCount() - 1)); // "[Nuovo]"
    const QString cf = codiceNuovo();
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("CAMION VELOCI SRL")));
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("12,5")));
    {
        CommitFallito guasto(db->vekCnn, QString::fromLatin1(c.tabella));
        m_app.boxes.answer(answer::Ok); // the database error
        EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    }
    EXPECT_EQ(trasportatori(c, codice), salvati);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1'").arg(cf)), 0);
    EXPECT_EQ(righe(m), p.righe);
    EXPECT_EQ(rs.recordCount(), righeInsieme);
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K0"));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());

    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(trasportatori(c, codice), salvati + 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1'").arg(cf)), 1);
    EXPECT_EQ(rs.recordCount(), righeInsieme + 1);
    EXPECT_EQ(m->lv()->topLevelItemCount(), p.righe.size() + 1);
    EXPECT_EQ(rs.field(QString::fromLatin1(c.chiave)).toLong(), m->idModulo);
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(Sezioni, TE_Commit,
                         ::testing::Values(CommitRifiutato{Sezione::Veic,
                                                           "160104",
                                                           {QStringLiteral("1|01234567897|L'ACQUA D'ORO SRL"),
                                                            QStringLiteral("2|RSSMRA80A01H501U|MARIO ROSSI"),
                                                            QStringLiteral("*|[Nuovo]| ")}},
                                           CommitRifiutato{Sezione::Imb,
                                                           "150101",
                                                           {QStringLiteral("1|01234567897|L'ACQUA D'ORO SRL"),
                                                            QStringLiteral("*|[Nuovo]| ")}}));

TEST_F(TE_SezioneTest, DeletingTheFirstOfSeveralRenumbersAndKeepsThePicture)
{
    TE_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    scegliRiga(m, 0);
    // an edit of the deleted transporter goes with it, without a question
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("NON SALVATO")));
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(righe(m),
              (QStringList{QStringLiteral("1|RSSMRA80A01H501U|MARIO ROSSI"), QStringLiteral("*|[Nuovo]| ")}));
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K1"));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("MARIO ROSSI"));
    EXPECT_EQ(immagine(m, QStringLiteral("160104")), 20);
    apriFinestra(100);
}

// A new transporter saved through the question of a click on another item keeps its place, before
// the fresh "[Nuovo]", and the item clicked is shown.
TEST_F(TE_SezioneTest, ANewTransporterSavedOnAListClickTakesTheNextNumber)
{
    TE_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    m->nuovoDaCapo();
    EXPECT_TRUE(digita(m->slt(0), codiceNuovo()));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("AAA TRASPORTI")));
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("2")));
    m_app.boxes.answer(answer::Yes);
    scegliRiga(m, 0);
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(righe(m), (QStringList{QStringLiteral("1|01234567897|L'ACQUA D'ORO SRL"),
                                     QStringLiteral("2|RSSMRA80A01H501U|MARIO ROSSI"),
                                     QStringLiteral("3|%1|AAA TRASPORTI").arg(codiceNuovo()),
                                     QStringLiteral("*|[Nuovo]| ")}));
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K2"));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(trasportatori(carta(Sezione::Veic), QStringLiteral("160104")), 3);
    chiudiFinestreAperte();
}

// --- the tax code: a listed transporter, the registry, the lookup button ---

TEST_F(TE_SezioneTest, ATaxCodeOfAListedTransporterLoadsIt)
{
    TE_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    m->nuovoDaCapo();
    ASSERT_EQ(m->chiaveModulo(), QStringLiteral("K0"));
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("RSSMRA80A01H501U")));
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K1"));
    EXPECT_EQ(m->lv()->currentItem(), m->lv()->topLevelItem(1));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("MARIO ROSSI"));
    EXPECT_FALSE(m->slt(0)->Enabled());
    apriFinestra(100);
}

TEST_F(TE_SezioneTest, ARegisteredFirmGivesItsNameAndIsNotRegisteredAgain)
{
    TE_Sezione *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    // TE_RAEE keeps quantity and unit when a tax code is taken
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("4")));
    m->kgt()->setValue(Value(2));
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_DOUBLE_EQ(m->slt(2)->Value().toDouble(), 4);
    EXPECT_EQ(m->kgt()->Value(), 2);
    const int ditte = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), ditte);
    apriFinestra(100);
}

struct Rubrica
{
    Sezione sezione;
    bool sceglie;
    int fuoco; // the box with the focus afterwards (the tax code filled, or the next box when the
               // transporter's row locks it); -1: the registry's button, when nothing was chosen
};

class TE_Rubrica : public TE_SezioneTest, public ::testing::WithParamInterface<Rubrica>
{};

TEST_P(TE_Rubrica, TheLookupButtonTakesThePickedFirm)
{
    const Rubrica &p = GetParam();
    TE_Sezione *m = apri(p.sezione);
    ASSERT_TRUE(m);
    m->nuovoDaCapo();
    const bool sceglie = p.sceglie;
    m_app.fake(QStringLiteral("Anagrafiche"), [sceglie]() {
        if (sceglie) {
            modal->Status = true;
            modal->Key = Value(QStringLiteral("01234567897"));
        }
    });
    m->slb(0)->Click();
    flushEvents();
    if (p.sceglie) {
        EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("01234567897"));
        EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    } else {
        EXPECT_TRUE(m->slt(0)->Value().isNull());
    }
    EXPECT_TRUE(haFuoco(p.fuoco >= 0 ? static_cast<QWidget *>(m->slt(p.fuoco)) : m->slb(0)));
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(Sezioni, TE_Rubrica,
                         ::testing::Values(Rubrica{Sezione::Imb, true, 1}, Rubrica{Sezione::Raee, true, 0},
                                           Rubrica{Sezione::Veic, false, -1}));

// --- checks ---

struct ControlloTE
{
    Sezione sezione;
    const char *codFisc, *nome, *quantita;
    const char *messaggio; // null: saved
    int fuoco;
};

class TE_Controllo : public TE_SezioneTest, public ::testing::WithParamInterface<ControlloTE>
{};

TEST_P(TE_Controllo, TheFirstMissingValueRefusesTheSave)
{
    const ControlloTE &p = GetParam();
    TE_Sezione *m = apri(p.sezione);
    ASSERT_TRUE(m);
    m->nuovoDaCapo();
    m->slt(0)->setValue(p.codFisc ? Value(QString::fromLatin1(p.codFisc)) : Value::null());
    m->slt(1)->setValue(p.nome ? Value(QString::fromLatin1(p.nome)) : Value::null());
    m->slt(2)->setValue(Value(QString::fromLatin1(p.quantita)));
    m->setModificato();
    const int prima =
        conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(carta(p.sezione).tabella)));
    if (p.messaggio) {
        m_app.boxes.answer(answer::Ok);
        EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
        EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(p.messaggio));
        EXPECT_EQ(m_app.boxes.count(), 1);
        EXPECT_TRUE(haFuoco(m->slt(p.fuoco)));
        EXPECT_TRUE(m->pulsanteSalva()->Enabled());
        EXPECT_EQ(
            conta(
                QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(carta(p.sezione).tabella))),
            prima);
    } else {
        EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
        EXPECT_EQ(
            conta(
                QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(carta(p.sezione).tabella))),
            prima + 1);
    }
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(
    Sezioni, TE_Controllo,
    ::testing::Values(
        // both missing: only the tax code is named
        ControlloTE{Sezione::Veic, nullptr, nullptr, "5", "Attenzione, Codice fiscale richiesto.", 0},
        ControlloTE{Sezione::Imb, "01234567897", nullptr, "5",
                    "Attenzione, campo nome o ragione sociale richiesto.", 1},
        ControlloTE{Sezione::Veic, "01234567897", "DITTA", "0", "Attenzione, quantità richiesta.", 2},
        ControlloTE{Sezione::Imb, "01234567897", "DITTA", "0", "Attenzione, quantità richiesta.", 2},
        // electrical equipment stores a quantity of 0
        ControlloTE{Sezione::Raee, "01234567897", "DITTA", "0", nullptr, 0},
        ControlloTE{Sezione::Raee, "01234567897", nullptr, "0",
                    "Attenzione, campo nome o ragione sociale richiesto.", 1}));

// --- the save question on every way out of a changed transporter ---

TEST_F(TE_SezioneTest, ACodeChangeAsksOnceAndFollowsTheAnswer)
{
    TE_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("NUOVO NOME")));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    // Cancel: the code and the edit stay
    m_app.boxes.answer(answer::Cancel);
    scegliCodice(m, QStringLiteral("160107"));
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160104"));
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("160104"));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("NUOVO NOME"));
    // Yes: saved, then the other code
    m_app.boxes.answer(answer::Yes);
    scegliCodice(m, QStringLiteral("160107"));
    EXPECT_EQ(m_app.boxes.count(), 2);
    EXPECT_EQ(colonna(carta(Sezione::Veic), 2, "RagSoc").toString(), QStringLiteral("NUOVO NOME"));
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160107"));
    EXPECT_EQ(righe(m), (QStringList{QStringLiteral("1|BNCLRA70A41F205X|TRASPORTI BIANCHI"),
                                     QStringLiteral("*|[Nuovo]| ")}));
    // No: dropped
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("PERSO")));
    m_app.boxes.answer(answer::No);
    scegliCodice(m, QStringLiteral("160104"));
    EXPECT_EQ(m_app.boxes.count(), 3);
    EXPECT_EQ(colonna(carta(Sezione::Veic), 3, "RagSoc").toString(), QStringLiteral("TRASPORTI BIANCHI"));
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160104"));
    apriFinestra(100);
}

TEST_F(TE_SezioneTest, AListClickWithARefusedSaveStaysOnTheTransporter)
{
    TE_Sezione *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    m->slt(1)->setValue(Value::null());
    m->setModificato();
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok);
    scegliRiga(m, 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo nome o ragione sociale richiesto."));
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K1"));
    EXPECT_EQ(m->lv()->currentItem(), m->lv()->topLevelItem(0));
    // No drops the edit and loads the new item
    m_app.boxes.answer(answer::No);
    scegliRiga(m, 1);
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K0"));
    EXPECT_EQ(colonna(carta(Sezione::Imb), 1, "RagSoc").toString(), QStringLiteral("L'ACQUA D'ORO SRL"));
    apriFinestra(100);
}

TEST_F(TE_SezioneTest, NewModuleAsksOnceThenShowsTheNewItem)
{
    TE_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("9")));
    m_app.boxes.answer(answer::Cancel);
    m->pulsanteNuovo()->Click();
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K2"));
    m_app.boxes.answer(answer::No);
    m->pulsanteNuovo()->Click();
    EXPECT_EQ(m_app.boxes.count(), 2);
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K0"));
    EXPECT_EQ(m->lv()->currentItem(), m->lv()->topLevelItem(2));
    EXPECT_TRUE(haFuoco(m->slt(0)));
    EXPECT_DOUBLE_EQ(colonna(carta(Sezione::Veic), 2, "qtaMod").toDouble(), 1);
    apriFinestra(100);
}

struct Chiusura
{
    const char *testo; // typed into the name box, which keeps the focus
    bool nuovo;        // "Nuovo modulo" clicked, else "Chiudi"
    int risposta;      // the answer to the first box
    const char *primo; // the first box
    bool chiusa;       // the form is gone
    const char *dopo;  // "Nuovo modulo": the item loaded afterwards
    const char *nome;  // the name stored afterwards
};

class TE_Chiusura : public TE_SezioneTest, public ::testing::WithParamInterface<Chiusura>
{};

// An edit still in the focused box counts: "Chiudi" does not make that box check itself on the way,
// "Nuovo modulo" does, and the save question follows.
TEST_P(TE_Chiusura, CloseAndNewModuleTakeTheEditInTheFocusedBox)
{
    const Chiusura &p = GetParam();
    TE_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    QPointer<TE_Sezione> guardia(m);
    ASSERT_EQ(m->chiaveModulo(), QStringLiteral("K2"));
    EXPECT_FALSE(riempi(m->slt(1), QString::fromLatin1(p.testo)));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    m_app.boxes.answer(p.risposta);
    if (p.nuovo)
        QTest::mouseClick(m->pulsanteNuovo(), Qt::LeftButton);
    else
        m->slb(4)->Click();
    flushEvents();
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(p.primo));
    EXPECT_EQ(guardia.isNull(), p.chiusa);
    if (p.dopo && guardia) {
        EXPECT_EQ(m->chiaveModulo(), QString::fromLatin1(p.dopo));
    }
    EXPECT_EQ(colonna(carta(Sezione::Veic), 2, "RagSoc").toString(), QString::fromLatin1(p.nome));
    chiudiFinestreAperte();
}

const char kDomanda[] = "Attenzione, scheda modificata, vuoi salvarla?";

INSTANTIATE_TEST_SUITE_P(
    Risposte, TE_Chiusura,
    ::testing::Values(
        Chiusura{"SOLO DIGITATO", false, answer::Yes, kDomanda, true, nullptr, "SOLO DIGITATO"},
        Chiusura{"SOLO DIGITATO", false, answer::No, kDomanda, true, nullptr, "L'ACQUA D'ORO SRL"},
        Chiusura{"SOLO DIGITATO", false, answer::Cancel, kDomanda, false, nullptr, "L'ACQUA D'ORO SRL"},
        // a value the box refuses keeps the form open with the box's message
        Chiusura{"", false, answer::Ok, "Attenzione, campo nome o ragione sociale richiesto.", false, nullptr,
                 "L'ACQUA D'ORO SRL"},
        Chiusura{"SOLO DIGITATO", true, answer::Yes, kDomanda, false, "K0", "SOLO DIGITATO"},
        Chiusura{"SOLO DIGITATO", true, answer::No, kDomanda, false, "K0", "L'ACQUA D'ORO SRL"},
        Chiusura{"SOLO DIGITATO", true, answer::Cancel, kDomanda, false, "K2", "L'ACQUA D'ORO SRL"}));

TEST_F(TE_SezioneTest, CloseWithARefusedSaveStaysOpenWithTheChanges)
{
    TE_Sezione *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    QPointer<TE_Sezione> guardia(m);
    m->slt(1)->setValue(Value::null());
    m->setModificato();
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok);
    m->slb(4)->Click();
    flushEvents();
    ASSERT_FALSE(guardia.isNull());
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo nome o ragione sociale richiesto."));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_TRUE(haFuoco(m->slt(1)));
    chiudiFinestreAperte();
}

TEST_F(TE_SezioneTest, CloseWithoutChangesAsksNothing)
{
    TE_Sezione *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    QPointer<TE_Sezione> guardia(m);
    m->nuovoDaCapo();
    ASSERT_TRUE(haFuoco(m->slt(0)));
    // the empty tax code of a new transporter with the focus does not hold the form
    m->slb(4)->Click();
    flushEvents();
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_TRUE(guardia.isNull());
    EXPECT_EQ(moduloAperto, 0);
    apriFinestra(100);
}

// In every section a switch of unit alone is a change that can be saved.
TEST_F(TE_SezioneTest, TheUnitAloneIsAChangeInTheElectricalEquipmentForm)
{
    TE_Sezione *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("200123"));
    ASSERT_EQ(m->chiaveModulo(), QStringLiteral("K1"));
    m->kgt()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(esci(m->kgt()));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(colonna(carta(Sezione::Raee), 1, "umiMod").toLong(), 2);
    apriFinestra(100);
}

// --- a card with no code ---

TEST_F(TE_SezioneTest, WithoutCodesNothingCanBeEnteredUntilTheReferenceCodesAreListed)
{
    start("Sa1ID=30\r\n", QStringLiteral("temodules"));
    registraSchedeVfu();
    registraModuliTE();
    ASSERT_TRUE(apriFinestra(7));
    m_card = dynamic_cast<SchedaSezione *>(mostraFinestra(QStringLiteral("vfu_ROT")));
    ASSERT_TRUE(m_card);
    flushEvents();
    m_card->apriModulo(5);
    flushEvents();
    auto *m = dynamic_cast<TE_Sezione *>(FormBase::loadedForms().last());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->selettore()->conteggio(), 0);
    EXPECT_EQ(m->selettore()->descrizione()->Text(), QStringLiteral("Nessun rifiuto trovato."));
    for (QWidget *w : {static_cast<QWidget *>(m->selettore()->cmbRif()), static_cast<QWidget *>(m->lv())})
        EXPECT_FALSE(w->isEnabled());
    for (slxText *t : {m->slt(0), m->slt(1), m->slt(2)})
        EXPECT_FALSE(t->Enabled());
    for (slxButton *b : {m->slb(0), m->slb(1), m->slb(2), m->slb(3)})
        EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato); // refused: no code to file it under
    shot(QStringLiteral("te-veic-senza-codici"));
    // "Tutti i CER": the ROT layout's codes
    m->selettore()->chkAll()->setChecked(true);
    flushEvents();
    EXPECT_EQ(codici(m), (QStringList{QStringLiteral("160106:0"), QStringLiteral("160119:0")}));
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160106"));
    EXPECT_TRUE(m->selettore()->cmbRif()->isEnabled());
    EXPECT_TRUE(m->slt(0)->Enabled());
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_TRUE(m->slt(1)->Enabled());
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_FALSE(m->pulsanteElimina()->Enabled());
    apriFinestra(100);
}

} // namespace
