// Numbers on a real display (scripts/e2e-shots.sh), as a user meets them: every number box and every
// number column of the cards and modules of a whole declaration, each one given its largest value,
// shows it whole, on one line, as painted (the box's text and the width it takes in pixels, the
// cell's text as drawn); and quantities typed and pasted with real keys are read as the boxes show
// them, in a box and in a grid cell alike. Offscreen these tests are skipped: the fonts, sizes and
// keys that matter are the display's.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "MessageBoxes.h"
#include "RT_SP.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SezRif.h"
#include "SezImb.h"
#include "Globals.h"
#include "GridTable.h"
#include "ModuloForm.h"
#include "ModuloSezione.h"
#include "QStringPrint.h"
#include "SelettoreRifiuto.h"
#include "Tastiera.h"
#include "mainForm.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QStatusBar>
#include <QComboBox>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <iostream>

namespace {

// The largest number of `intere` integer and `decimali` decimal digits, as the program shows it
// ("9.999.999,999") and as a value.
QString piuGrande(int intere, int decimali, bool gruppi)
{
    QString s(intere, u'9');
    if (gruppi)
        for (int i = int(s.size()) - 3; i > 0; i -= 3)
            s.insert(i, u'.');
    if (decimali > 0)
        s += u',' + QString(decimali, u'9');
    return s;
}

double valoreDi(const QString &mostrato)
{
    QString s = mostrato;
    s.remove(u'.');
    s.replace(u',', u'.');
    return s.toDouble();
}

class NumeriInteri : public Percorso
{
protected:
    void SetUp() override
    {
        Percorso::SetUp();
        if (!schermoReale())
            GTEST_SKIP() << "needs a real X display (scripts/e2e-shots.sh)";
    }

    // Every number box and column `finestra` shows now, given its largest value: the text shown and
    // its width against the room it is painted in. The values are put back afterwards.
    void numeriInteri(QWidget *finestra, const QString &dove)
    {
        if (QWidget *f = QApplication::focusWidget())
            f->clearFocus();
        flushEvents();
        struct Rimetti
        {
            std::function<void()> fai;
        };
        QList<Rimetti> rimetti;
        const QList<slxText *> caselle = finestra->findChildren<slxText *>();
        for (slxText *t : caselle) {
            if (!t->isVisible() || !tipoNumerico(t->tipo()) || t->Testo()->hasFocus())
                continue;
            const bool decimale = t->tipo() != TipoCampo::Intero;
            const QString atteso = piuGrande(t->IntDigits(), decimale ? t->DecDigits() : 0, t->ShowThouSep());
            const Value prima = t->Value();
            QPointer<slxText> box(t);
            rimetti << Rimetti{[box, prima]() {
                if (box)
                    box->setValue(prima);
            }};
            t->setValue(decimale ? Value(valoreDi(atteso)) : Value(qint32(valoreDi(atteso))));
            m_caselle << t;
            m_controllate << dove + QStringLiteral(": ") + tastiera::nome(t);
        }
        const QList<slxGrid *> griglie = finestra->findChildren<slxGrid *>();
        for (slxGrid *g : griglie) {
            if (!g->isVisible() || g->Rows() <= 0)
                continue;
            for (int c = 1; c <= g->Cols(); ++c) {
                const std::shared_ptr<gridColumn> col = g->ColumnHeader(c);
                if (!col || !col->Visible || !tipoNumerico(col->FieldType))
                    continue;
                const int dec = col->FieldType == TipoCampo::Decimale ? col->FieldDec
                                : col->FieldType == TipoCampo::Valuta ? 2
                                                                      : 0;
                const QString atteso = piuGrande(col->FieldLen, dec, col->FieldFormat.contains(u','));
                GridTable *tab = g->hfg();
                const QString prima = tab->TextMatrix(1, c);
                QPointer<GridTable> guardia(tab);
                rimetti << Rimetti{[guardia, c, prima]() {
                    if (guardia)
                        guardia->setTextMatrix(1, c, prima);
                }};
                g->setTextMatrix(1, c, Value(valoreDi(atteso)));
                m_controllate << dove + QStringLiteral(": column \"") + col->Caption.simplified() + u'"';
                m_celle << Cella{g, c, atteso, dove};
            }
        }
        flushEvents();
        QTest::qWait(50); // painted
        for (slxText *t : std::as_const(m_caselle)) {
            const bool decimale = t->tipo() != TipoCampo::Intero;
            const QString atteso = piuGrande(t->IntDigits(), decimale ? t->DecDigits() : 0, t->ShowThouSep());
            slxTextEdit *e = t->Testo();
            int righe = 0;
            qreal larghezza = 0;
            for (QTextBlock b = e->document()->firstBlock(); b.isValid(); b = b.next()) {
                righe += b.layout()->lineCount();
                for (int i = 0; i < b.layout()->lineCount(); ++i)
                    larghezza = std::max(larghezza, b.layout()->lineAt(i).naturalTextWidth());
            }
            const QString chi = dove + QStringLiteral(": ") + tastiera::nome(t);
            EXPECT_EQ(t->Text(), atteso) << chi.toStdString();
            EXPECT_EQ(righe, 1) << chi.toStdString() << ": the text wraps";
            EXPECT_FALSE(e->shownCut())
                << chi.toStdString() << ": \"" << atteso.toStdString() << "\" takes " << larghezza
                << " px, the box shows " << e->viewport()->width() << " px (" << t->width() << " px wide)";
        }
        for (const Cella &c : std::as_const(m_celle)) {
            GridTable *tab = c.griglia->hfg();
            const QString chi = c.dove + QStringLiteral(": column \"") +
                                c.griglia->ColumnHeader(c.colonna)->Caption.simplified() + u'"';
            const int testo = QFontMetrics(tab->Font()).horizontalAdvance(c.atteso);
            EXPECT_EQ(tab->shownText(1, c.colonna), c.atteso)
                << chi.toStdString() << ": \"" << c.atteso.toStdString() << "\" takes " << testo
                << " px, the column is " << tab->ColWidth(c.colonna) << " twips wide";
        }
        fotoDi(finestra, QStringLiteral("numeri-") + QString(dove).replace(u'/', u'-'));
        m_caselle.clear();
        m_celle.clear();
        for (const Rimetti &r : std::as_const(rimetti))
            r.fai();
        flushEvents();
    }

    // A card opened from the menu, its pages looked at, then each of its modules opened on a stored
    // module and looked at, page by page.
    void schedaEModuli(const char *voce, const QString &titolo)
    {
        SCOPED_TRACE(titolo.toStdString());
        const QString aperta = Percorso::schedaEModuli(voce, [&](CardForm *finestra, const QString &t) {
            if (dynamic_cast<ModuloForm *>(finestra))
                m_moduli << finestra->windowTitle();
            numeriInteri(finestra, t);
        });
        ASSERT_FALSE(aperta.isEmpty()) << voce << " opens no card";
    }

    struct Cella
    {
        slxGrid *griglia;
        int colonna;
        QString atteso;
        QString dove;
    };
    QList<slxText *> m_caselle;
    QList<Cella> m_celle;
    QStringList m_controllate; // every box and column looked at, named
    QSet<QString> m_moduli;

    // A number typed, as xdotool types it: "^" first is a paste of the rest with Ctrl+V.
    struct Digitato
    {
        const char *tasti;
        const char *mostrato; // what the field shows once left
        double valore;
    };
    // Keys through the X server: text typed `ritardo` ms apart, or "<key>" pressed.
    static void tasti(const QString &testo, int ritardo)
    {
        if (testo.startsWith(u'^')) {
            QApplication::clipboard()->setText(testo.mid(1));
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
        } else if (testo.startsWith(u'<')) {
            xdotool({QStringLiteral("key"), testo.mid(1, testo.size() - 2)});
        } else {
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(ritardo), testo});
        }
    }
    // Each number of `casi` typed into `box`, its text selected first, and left with Tab: at a
    // person's pace (the keys after the focus came, 120 ms apart), and typed ahead (the keys right
    // after the click, as fast as the keyboard gives them).
    void nellaCasella(slxText *box, const QString &dove, const std::vector<Digitato> &casi)
    {
        for (const bool avanti : {false, true}) {
            for (const Digitato &c : casi) {
                const std::string chi =
                    (dove + (avanti ? QStringLiteral(", typed ahead: ") : QStringLiteral(": ")) +
                     QString::fromLatin1(c.tasti))
                        .toStdString();
                box->setValue(Value(0));
                const int domande = m_app.boxes.count();
                attiva();
                clicca(box, box->rect().center());
                if (!avanti) {
                    ASSERT_TRUE(QTest::qWaitFor([box]() { return haFuoco(box); }, 3000)) << chi;
                }
                xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home")});
                tasti(QString::fromLatin1(c.tasti), avanti ? 0 : 120);
                xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
                EXPECT_TRUE(QTest::qWaitFor([box]() { return !haFuoco(box); }, 3000)) << chi;
                flushEvents();
                EXPECT_EQ(box->Text(), QString::fromLatin1(c.mostrato)) << chi;
                EXPECT_NEAR(box->Value().toDouble(), c.valore, 1e-6) << chi;
                EXPECT_FALSE(box->Testo()->shownCut()) << chi;
                EXPECT_EQ(m_app.boxes.count(), domande)
                    << chi << ": " << m_app.boxes.last().text.toStdString();
            }
        }
    }
    // The same in a grid cell, clicked and ended with Return.
    void nellaCella(slxGrid *g, int r, int col, const QString &dove, const std::vector<Digitato> &casi)
    {
        GridTable *t = g->hfg();
        for (const bool avanti : {false, true}) {
            for (const Digitato &c : casi) {
                const std::string chi =
                    (dove + (avanti ? QStringLiteral(", typed ahead: ") : QStringLiteral(": ")) +
                     QString::fromLatin1(c.tasti))
                        .toStdString();
                g->setTextMatrix(r, col, Value(0));
                t->showCell(r, col);
                flushEvents();
                const int domande = m_app.boxes.count();
                attiva();
                clicca(t, t->cellRect(r, col).center());
                if (!avanti) {
                    ASSERT_TRUE(QTest::qWaitFor([&]() { return t->Row() == r && t->Col() == col; }, 3000))
                        << chi << ": the click left the current cell on row " << t->Row() << ", column "
                        << t->Col();
                }
                tasti(QString::fromLatin1(c.tasti), avanti ? 0 : 120);
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                EXPECT_TRUE(QTest::qWaitFor([g]() { return !g->Editing(); }, 3000)) << chi;
                QTest::qWait(100);
                flushEvents();
                EXPECT_EQ(t->TextMatrix(r, col), QString::fromLatin1(c.mostrato)) << chi;
                EXPECT_EQ(t->shownText(r, col), QString::fromLatin1(c.mostrato)) << chi << ": drawn cut";
                EXPECT_NEAR(g->TextMatrix(r, col).toDouble(), c.valore, 1e-6) << chi;
                EXPECT_EQ(m_app.boxes.count(), domande)
                    << chi << ": " << m_app.boxes.last().text.toStdString();
            }
        }
    }
};

// Kilogram quantities reach millions every day: every number box and column of every card and module
// shows its largest value ("9.999.999,999" for a quantity) whole, on one line, never cut.
TEST_F(NumeriInteri, EveryNumberBoxAndColumnShowsItsLargestValueWhole)
{
    ASSERT_NO_FATAL_FAILURE(dichiarazioneIntera());
    const struct
    {
        const char *voce;
        const char *titolo;
    } schede[] = {{"sms0", "SA1"},  {"sms1", "SA-AUT"},    {"smMat", "MAT"},   {"smRIF", "RIF"},
                  {"smINT", "INT"}, {"smAUT", "AUT"},      {"smROT", "ROT"},   {"smFRA", "FRA"},
                  {"sms10", "IMB"}, {"smTRA", "TRA-RAEE"}, {"smCR", "CR-RAEE"}};
    for (const auto &s : schede)
        ASSERT_NO_FATAL_FAILURE(schedaEModuli(s.voce, QString::fromLatin1(s.titolo)));
    for (const char *m : {"Modulo RT", "Modulo DR", "Modulo TE", "Modulo MG", "Modulo RE", "Modulo UO",
                          "Modulo UD", "Modulo RT-VEIC", "Modulo DR-VEIC", "Modulo TE-VEIC", "Modulo MG-VEIC",
                          "Modulo RT-IMB", "Modulo DR-IMB", "Modulo TE-IMB", "Modulo MG-IMB",
                          "Modulo RT-RAEE", "Modulo DR-RAEE", "Modulo TE-RAEE", "Modulo MG-RAEE"})
        EXPECT_TRUE(m_moduli.contains(QString::fromLatin1(m))) << m << " was not looked at";
    std::cout << "Number boxes and columns looked at: " << m_controllate.size() << "\n";
    for (const QString &c : std::as_const(m_controllate))
        std::cout << "  " << c.toStdString() << "\n";
}

// Quantities typed with real keys, in a box (card MAT) and in a grid cell (card IMB), read by one rule:
// the point of the main keyboard groups thousands ("28.500" is twenty-eight thousand five hundred),
// the keypad's decimal key writes the comma; a point that groups nothing is refused and said, on
// typing or on leaving (the focus kept, never a number the user did not mean); after a refused
// second comma the digits are refused with it; a refused paste says why.
TEST_F(NumeriInteri, QuantitiesTypedWithRealKeysAreReadAsTheBoxesShowThem)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *mat = menu<SA_MAT>("smMat");
    ASSERT_TRUE(mat);
    const auto scrivi = [](slxText *box, const QStringList &tasti) {
        attiva();
        clicca(box, box->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([box]() { return haFuoco(box); }, 3000));
        for (const QString &t : tasti) {
            if (t.startsWith(u'<'))
                xdotool({QStringLiteral("key"), t.mid(1, t.size() - 2)});
            else
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), t});
        }
        QTest::qWait(100);
        flushEvents();
    };
    const auto lascia = [mat]() {
        tastiera::premi(QStringLiteral("Tab"));
        QTest::qWait(100);
        flushEvents();
        (void)mat;
    };
    QStatusBar *stato = frmMain->statusBar();

    // the point groups thousands
    slxText *box = mat->slt(0);
    ASSERT_NO_FATAL_FAILURE(scrivi(box, {QStringLiteral("28.500")}));
    lascia();
    EXPECT_EQ(box->Value(), Value(28500.0));
    EXPECT_EQ(box->Text(), QStringLiteral("28.500,000"));

    // the keypad's decimal key writes the comma, shown as it is typed
    box = mat->slt(1);
    ASSERT_NO_FATAL_FAILURE(
        scrivi(box, {QStringLiteral("2"), QStringLiteral("<KP_Decimal>"), QStringLiteral("5")}));
    EXPECT_EQ(box->Text(), QStringLiteral("2,5"));
    lascia();
    EXPECT_EQ(box->Value(), Value(2.5));

    // a point that groups nothing, typed: refused and said, and the digit after it with it
    box = mat->slt(2);
    stato->clearMessage();
    ASSERT_NO_FATAL_FAILURE(scrivi(box, {QStringLiteral("1250.5")}));
    EXPECT_EQ(box->Text(), QStringLiteral("1250"));
    EXPECT_EQ(stato->currentMessage().toStdString(),
              "Attenzione, quel che segue il tasto non ammesso non è scritto: il numero resta 1250.");
    lascia();
    EXPECT_EQ(box->Value(), Value(1250.0));

    // a grouping left unfinished: refused on leaving, the focus kept, the value untouched
    box = mat->slt(3);
    ASSERT_NO_FATAL_FAILURE(scrivi(box, {QStringLiteral("1.25")}));
    m_app.boxes.answer(answer::Ok);
    lascia();
    ASSERT_FALSE(m_app.boxes.boxes().isEmpty());
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(QStringLiteral("Attenzione, il punto separa le migliaia")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_TRUE(haFuoco(box));
    EXPECT_EQ(box->Value(), Value(0.0));
    ASSERT_NO_FATAL_FAILURE(scrivi(box, {QStringLiteral("1.250")}));
    lascia();
    EXPECT_EQ(box->Value(), Value(1250.0));

    // a second comma stops the number there
    box = mat->slt(4);
    ASSERT_NO_FATAL_FAILURE(scrivi(box, {QStringLiteral("1,2,3")}));
    EXPECT_EQ(box->Text(), QStringLiteral("1,2"));
    lascia();
    EXPECT_EQ(box->Value(), Value(1.2));

    // a refused paste says why
    box = mat->slt(5);
    QApplication::clipboard()->setText(QStringLiteral("-3"));
    m_app.boxes.answer(answer::Ok);
    ASSERT_NO_FATAL_FAILURE(scrivi(box, {QStringLiteral("<ctrl+v>")}));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, il testo incollato non è stato preso e il campo "
                             "resta com'era: il campo non ammette numeri negativi."));
    QApplication::clipboard()->setText(QStringLiteral("1.250,5"));
    ASSERT_NO_FATAL_FAILURE(scrivi(box, {QStringLiteral("<ctrl+v>")}));
    lascia();
    EXPECT_EQ(box->Value(), Value(1250.5));
    sulloSchermo(mat, QStringLiteral("numeri-mat"));
    m_app.boxes.answer(answer::No);
    mat->unload(0);
    flushEvents();

    // the same rule in a grid cell: card IMB
    auto *imb = menu<SezImb>("sms10");
    ASSERT_TRUE(imb);
    slxGrid *g = imb->slg(0);
    GridTable *t = g->hfg();
    int riga = 0;
    for (int r = 1; r <= g->Rows() && riga == 0; ++r)
        if (t->TextMatrix(r, SezImb::ColCodice) == QLatin1String("150101"))
            riga = r;
    ASSERT_GT(riga, 0);
    const auto nellaCella = [&](int r, const QStringList &tasti, bool invio = true) {
        t->showCell(r, SezImb::ColQuantita);
        flushEvents();
        attiva();
        clicca(t, t->cellRect(r, SezImb::ColQuantita).center());
        ASSERT_TRUE(
            QTest::qWaitFor([&]() { return t->Row() == r && t->Col() == SezImb::ColQuantita; }, 3000));
        for (const QString &k : tasti) {
            if (k.startsWith(u'<'))
                xdotool({QStringLiteral("key"), k.mid(1, k.size() - 2)});
            else
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), k});
        }
        if (invio)
            tastiera::premi(QStringLiteral("Return"));
        QTest::qWait(150);
        flushEvents();
    };
    ASSERT_NO_FATAL_FAILURE(nellaCella(riga, {QStringLiteral("1.250")}));
    EXPECT_EQ(g->TextMatrix(riga, SezImb::ColQuantita), Value(1250.0));
    EXPECT_EQ(t->TextMatrix(riga, SezImb::ColQuantita), QStringLiteral("1.250,000"));
    ASSERT_NO_FATAL_FAILURE(nellaCella(riga + 1, {QStringLiteral("<KP_Decimal>"), QStringLiteral("75")}));
    EXPECT_EQ(g->TextMatrix(riga + 1, SezImb::ColQuantita), Value(0.75));
    // a point first is refused in the cell as in a box, and the digits after it with it
    stato->clearMessage();
    ASSERT_NO_FATAL_FAILURE(nellaCella(riga + 2, {QStringLiteral(".5")}, false));
    EXPECT_FALSE(g->Editing());
    EXPECT_EQ(g->TextMatrix(riga + 2, SezImb::ColQuantita), Value(0.0));
    EXPECT_FALSE(stato->currentMessage().isEmpty());
    sulloSchermo(imb, QStringLiteral("numeri-imb"));
    if (imb->modificato())
        m_app.boxes.answer(answer::No);
    imb->unload(0);
    flushEvents();
}

// The numbers a user types every day, at a person's pace and typed ahead of the program, in a quantity
// box (card MAT), a capacity box of whole tonnes (card SA-AUT) and a quantity cell (card IMB): each is
// read as the field shows it, whole, the same at either pace.
TEST_F(NumeriInteri, NumbersTypedAtAPersonsPaceAndAheadAreReadAlike)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    const std::vector<Digitato> quantita = {
        {"1.000.000", "1.000.000,000", 1000000},
        {"1000000", "1.000.000,000", 1000000},
        {"9.999.999,999", "9.999.999,999", 9999999.999},
        {"9999999,999", "9.999.999,999", 9999999.999},
        {"1.000", "1.000,000", 1000},
        {"1.000,5", "1.000,500", 1000.5},
        {"0,001", "0,001", 0.001},
        {"^1.234.567,891", "1.234.567,891", 1234567.891},
        {"^9999999,999", "9.999.999,999", 9999999.999},
    };
    auto *mat = menu<SA_MAT>("smMat");
    ASSERT_TRUE(mat);
    ASSERT_NO_FATAL_FAILURE(nellaCasella(mat->slt(0), QStringLiteral("MAT"), quantita));
    sulloSchermo(mat, QStringLiteral("numeri-digitati-mat"));
    m_app.boxes.answer(answer::No);
    mat->unload(0);
    flushEvents();

    auto *aut = menu<SA_AUT>("sms1");
    ASSERT_TRUE(aut);
    aut->chk(1)->click(); // a co-incineration plant: its capacities
    flushEvents();
    ASSERT_NO_FATAL_FAILURE(nellaCasella(aut->slt(10), QStringLiteral("SA-AUT"),
                                         {{"1.000.000", "1.000.000", 1000000},
                                          {"999999999", "999.999.999", 999999999},
                                          {"999.999.999", "999.999.999", 999999999},
                                          {"1.000", "1.000", 1000},
                                          {"^123.456.789", "123.456.789", 123456789}}));
    sulloSchermo(aut, QStringLiteral("numeri-digitati-sa-aut"));
    m_app.boxes.answer(answer::No);
    aut->unload(0);
    flushEvents();

    auto *imb = menu<SezImb>("sms10");
    ASSERT_TRUE(imb);
    slxGrid *g = imb->slg(0);
    int riga = 0;
    for (int r = 1; r <= g->Rows() && riga == 0; ++r)
        if (g->hfg()->TextMatrix(r, SezImb::ColCodice) == QLatin1String("150101"))
            riga = r;
    ASSERT_GT(riga, 0);
    ASSERT_NO_FATAL_FAILURE(nellaCella(g, riga, SezImb::ColQuantita, QStringLiteral("IMB"), quantita));
    // a quantity ended with Return, and its cell clicked again at once: the platform makes the second
    // click a double click, and the clicked cell is current again (the current cell stayed on the
    // next row's quantity, where Return took it, and a pasted quantity went there)
    GridTable *t = g->hfg();
    const QPoint cella = t->cellRect(riga, SezImb::ColQuantita).center();
    attiva();
    clicca(t, cella);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return t->Row() == riga && t->Col() == SezImb::ColQuantita; }, 3000));
    xdotool({QStringLiteral("type"), QStringLiteral("5")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() { return !g->Editing() && (t->Row() != riga || t->Col() != SezImb::ColQuantita); }, 3000));
    clicca(t, cella);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return t->Row() == riga && t->Col() == SezImb::ColQuantita; }, 3000))
        << "the click left the current cell on row " << t->Row() << ", column " << t->Col();
    QApplication::clipboard()->setText(QStringLiteral("1.234,5"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return !g->Editing() && g->TextMatrix(riga, SezImb::ColQuantita) == Value(1234.5); }, 3000))
        << t->TextMatrix(riga, SezImb::ColQuantita).toStdString();
    sulloSchermo(imb, QStringLiteral("numeri-digitati-imb"));
    m_app.boxes.answer(answer::No);
    imb->unload(0);
    flushEvents();
}

// Return ends a field and moves on; the keys typed right after it, before the program made the move,
// go where the move goes, and a click right after it puts the focus where it clicks, as at a person's
// pace. They once reached the field being left: three
// quantities typed ahead, each ended by Return, made one number of the first box ("15", "2", "3"
// gave 1.523), and a quantity typed after a module's tax code went into the tax code.
TEST_F(NumeriInteri, KeysTypedAheadOfAReturnGoWhereTheReturnMoves)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *mat = menu<SA_MAT>("smMat");
    ASSERT_TRUE(mat);
    for (const bool avanti : {false, true}) {
        SCOPED_TRACE(avanti ? "typed ahead" : "at a person's pace");
        for (int i = 0; i < 3; ++i)
            mat->slt(i)->setValue(Value(0));
        slxText *box = mat->slt(0);
        attiva();
        clicca(box, box->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([box]() { return haFuoco(box); }, 3000));
        xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home")});
        for (int i = 0; i < 3; ++i) {
            tasti(QString::fromLatin1(i == 0 ? "15" : i == 1 ? "2" : "3"), avanti ? 0 : 120);
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            if (!avanti) {
                ASSERT_TRUE(QTest::qWaitFor([&]() { return haFuoco(mat->slt(i + 1)); }, 3000))
                    << "Return went to " << tastiera::fuoco().toStdString();
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([&]() { return haFuoco(mat->slt(3)); }, 3000))
            << "the keys ended on " << tastiera::fuoco().toStdString();
        flushEvents();
        EXPECT_EQ(mat->slt(0)->Text(), QStringLiteral("15,000"));
        EXPECT_EQ(mat->slt(1)->Text(), QStringLiteral("2,000"));
        EXPECT_EQ(mat->slt(2)->Text(), QStringLiteral("3,000"));
    }
    // a box clicked right after the Return: the click, made after the move, puts the focus there
    for (const bool avanti : {false, true}) {
        SCOPED_TRACE(avanti ? "typed ahead" : "at a person's pace");
        for (int i = 0; i < 4; ++i)
            mat->slt(i)->setValue(Value(0));
        slxText *box = mat->slt(0);
        attiva();
        clicca(box, box->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([box]() { return haFuoco(box); }, 3000));
        xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home")});
        tasti(QStringLiteral("15"), avanti ? 0 : 120);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        if (!avanti) {
            ASSERT_TRUE(QTest::qWaitFor([&]() { return haFuoco(mat->slt(1)); }, 3000));
        }
        clicca(mat->slt(2), mat->slt(2)->rect().center());
        if (!avanti) {
            ASSERT_TRUE(QTest::qWaitFor([&]() { return haFuoco(mat->slt(2)); }, 3000));
        }
        xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home")});
        tasti(QStringLiteral("7"), avanti ? 0 : 120);
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        EXPECT_TRUE(
            QTest::qWaitFor([&]() { return mat->kgt(2)->hasFocus() || !haFuoco(mat->slt(2)); }, 3000));
        flushEvents();
        EXPECT_EQ(mat->slt(0)->Text(), QStringLiteral("15,000"));
        EXPECT_EQ(mat->slt(1)->Text(), QStringLiteral("0,000"));
        EXPECT_EQ(mat->slt(2)->Text(), QStringLiteral("7,000"));
        EXPECT_EQ(mat->slt(3)->Text(), QStringLiteral("0,000"));
    }
    sulloSchermo(mat, QStringLiteral("numeri-dopo-invio-mat"));
    m_app.boxes.answer(answer::No);
    mat->unload(0);
    flushEvents();

    // a module's tax code from the registry, Return, and the quantity
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    ASSERT_NO_FATAL_FAILURE(moduloDR()); // the receiving firm joins the registry
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    for (const bool avanti : {false, true}) {
        SCOPED_TRACE(avanti ? "typed ahead" : "at a person's pace");
        auto *m = apriFiglio<RT_SP>(c->slb(3));
        ASSERT_TRUE(m);
        slxText *cf = m->slt(0);
        attiva();
        clicca(cf, cf->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([cf]() { return haFuoco(cf); }, 3000));
        tasti(percorso::kAcciaieria, avanti ? 0 : 120);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        slxText *qta = m->slt(RT_SP::Quantita);
        if (!avanti) {
            ASSERT_TRUE(QTest::qWaitFor([qta]() { return haFuoco(qta); }, 3000))
                << "Return went to " << tastiera::fuoco().toStdString();
        }
        tasti(QStringLiteral("1.000.000,5"), avanti ? 0 : 120);
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        EXPECT_TRUE(QTest::qWaitFor([qta]() { return !haFuoco(qta) && qta->Value() != Value(0.0); }, 3000));
        flushEvents();
        EXPECT_EQ(cf->Text(), percorso::kAcciaieria);
        EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("ACCIAIERIE DEL SANGRO SPA"));
        EXPECT_EQ(qta->Text(), QStringLiteral("1.000.000,500"));
        sulloSchermo(m, QString::fromLatin1(avanti ? "numeri-dopo-invio-rt-avanti" : "numeri-dopo-invio-rt"));
        m_app.boxes.answer(answer::No);
        m->pulsanteChiudi()->Click();
        flushEvents();
        ASSERT_TRUE(QTest::qWaitFor([c]() { return c->isEnabled(); }, 3000));
    }
}

} // namespace
