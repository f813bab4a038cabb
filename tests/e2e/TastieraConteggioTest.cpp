// A whole declaration entered with the keyboard alone, as a clerk who knows the program enters it
// on the leanest path: every window opened from the menu or by its button's access letter, every
// field reached with Tab, every grid row with the arrows, every value typed, every card and module
// saved by its keys and closed by them, or by the menu that opens the next window and closes those
// open; then the checks, the export and a print. Every value stored is compared with what was typed.
// The keys are counted window by window, the keys of the values apart from the others (Tab, Return, arrows,
// access letters, menus), and the counts are printed as a table: a figure to watch, not a pass mark.
// Offscreen the keys are key events; on a real display (scripts/e2e-shots.sh) they come from the X server.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "DR_SP.h"
#include "Recordset.h"
#include "Verifica.h"
#include "dbClass.h"
#include "expForm.h"
#include "FocusValidator.h"
#include "prnDich.h"
#include "Globals.h"
#include "DR_Sezione.h"
#include "FocusValidator.h"
#include "GridTable.h"
#include "KeyQueue.h"
#include "MG_SP.h"
#include "MG_Sezione.h"
#include "MessageBoxes.h"
#include "ModuloForm.h"
#include "ModuloRT.h"
#include "RE_SP.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SK_INT.h"
#include "SchedaRaee.h"
#include "SchedaVfu.h"
#include "SchedeSezione.h"
#include "SelettoreRifiuto.h"
#include "SezAnag.h"
#include "SezImb.h"
#include "SezRif.h"
#include "TE_Sezione.h"
#include "TipiModulo.h"
#include "Tastiera.h"
#include "UO_UD.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <iostream>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;

namespace {

class Conteggio : public Percorso
{
protected:
    struct Conto
    {
        QString finestra;
        int valori = 0;
        int altri = 0;
        QStringList avvisi; // the messages met on the way
    };

    // The keys that follow are counted for window `nome`.
    void finestra(const QString &nome)
    {
        for (qsizetype i = 0; i < m_conti.size(); ++i)
            if (m_conti[i].finestra == nome) {
                m_corrente = int(i);
                return;
            }
        m_conti << Conto{nome, 0, 0, {}};
        m_corrente = int(m_conti.size() - 1);
    }

    // A value typed into the control that has the focus.
    void valore(const QString &testo)
    {
        tastiera::scrivi(testo);
        m_conti[m_corrente].valori += int(testo.size());
        flushEvents();
    }

    // A key that is not a value, pressed `volte` times.
    void tasto(const QString &nome, int volte = 1)
    {
        for (int i = 0; i < volte; ++i) {
            tastiera::premi(nome);
            ++m_conti[m_corrente].altri;
        }
        flushEvents();
    }

    // Tab pressed until `w` has the focus; fails after `massimo` keys. A field further than the next
    // stop is reached by its access letter, when it has one.
    void vai(QWidget *w, const char *avanti = "Tab", int massimo = 60)
    {
        if (!haFuoco(w) && !qobject_cast<slxButton *>(w) &&
            !FocusValidator::within(FocusValidator::tabTarget(QApplication::focusWidget(), true), w)) {
            const QList<QShortcut *> tasti = w->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly);
            for (QShortcut *s : tasti) {
                const QString k = s->key().toString();
                if (s->isEnabled() && k.startsWith(QLatin1String("Alt+"))) {
                    tasto(k.toLower());
                    (void)QTest::qWaitFor([w]() { return haFuoco(w); }, schermoReale() ? 3000 : 200);
                    break;
                }
            }
        }
        for (int i = 0; i < massimo && !haFuoco(w); ++i) {
            QWidget *prima = QApplication::focusWidget();
            // a field that refuses to be left says why: the user reads it and closes it with Return
            const qsizetype avvisi = m_app.boxes.boxes().size();
            m_app.boxes.answer(answer::Ok);
            // from a box followed by the buttons that fill it, Return moves on to the next field
            // past them in one key, where Tab stops on each
            QString tasto = QString::fromLatin1(avanti);
            if (tasto == QLatin1String("Tab") && prima &&
                qobject_cast<slxText *>(tastiera::controlloDi(prima)) &&
                FocusValidator::fieldFilledBy(FocusValidator::tabTarget(prima, true)) ==
                    tastiera::controlloDi(prima))
                tasto = QStringLiteral("Return");
            tastiera::premi(tasto);
            ++m_conti[m_corrente].altri;
            flushEvents();
            if (m_app.boxes.boxes().size() > avvisi) {
                ++m_conti[m_corrente].altri;
                m_conti[m_corrente].avvisi << m_app.boxes.boxes().last().text;
            } else {
                m_app.boxes.clear();
            }
            const bool mosso = QTest::qWaitFor([prima]() { return QApplication::focusWidget() != prima; },
                                               schermoReale() ? 3000 : 200);
            Q_UNUSED(mosso); // a key that moves nothing is told by the check after the loop
            flushEvents();
        }
        ASSERT_TRUE(haFuoco(w)) << "never reached " << tastiera::nome(tastiera::controlloDi(w)).toStdString()
                                << "; the focus is on " << fuoco().toStdString() << "; "
                                << m_conti[m_corrente].avvisi.join(u'/').toStdString();
    }

    // The value of a field reached by Tab (or by Return, which goes on from field to field).
    void campo(QWidget *w, const QString &testo, const char *avanti = "Tab")
    {
        ASSERT_NO_FATAL_FAILURE(vai(w, avanti));
        valore(testo);
    }

    // The user looks at the screen before the next key (a box full at its length moved on by itself:
    // a Tab typed ahead of that move would be the same move).
    void guarda()
    {
        QTest::qWait(int(KeyQueue::kAnticipo) + 200);
        flushEvents();
    }

    // The value of a field on a page of the window, the page shown first with Ctrl+PgDn or Ctrl+PgUp.
    void campoInPagina(QTabBar *ts, slxText *box, const QString &testo)
    {
        const int da = ts->currentIndex();
        for (int d = 0; d < ts->count() && !box->isVisible(); ++d)
            for (int p : {da + d, da - d})
                if (p >= 0 && p < ts->count() && !box->isVisible() && !HasFatalFailure()) {
                    pagina(ts, p);
                    flushEvents();
                }
        ASSERT_TRUE(box->isVisible());
        ASSERT_NO_FATAL_FAILURE(campo(box, testo));
    }

    // A municipality or a country typed and chosen from its list with Return.
    void lista(QWidget *w, const QString &nome, const char *avanti = "Tab")
    {
        ASSERT_NO_FATAL_FAILURE(vai(w, avanti));
        valore(nome);
        tasto(QStringLiteral("Return"));
    }

    // A check box ticked: with its access letter when it has one (the letter puts the focus there
    // too), else reached by Tab and ticked with Space.
    void spunta(QCheckBox *b)
    {
        const QString lettera = b->shortcut().toString().toLower();
        if (!lettera.isEmpty() && b->isVisible() && b->isEnabled()) {
            tasto(lettera);
        } else {
            ASSERT_NO_FATAL_FAILURE(vai(b));
            tasto(QStringLiteral("space"));
        }
        EXPECT_TRUE(QTest::qWaitFor([b]() { return b->isChecked(); }, 3000)) << b->text().toStdString();
    }

    // A button pressed with its access letter.
    void lettera(slxButton *b)
    {
        const QChar l = tastiera::letteraDi(b->Caption());
        ASSERT_FALSE(l.isNull()) << b->Caption().toStdString() << " has no access letter";
        tasto(QStringLiteral("alt+") + l);
    }

    // The field that a label of window `f` names, reached by the label's access letter (nothing when
    // it has the focus already), and its value typed.
    void perNome(CardForm *f, QWidget *w, const QString &testo = QString())
    {
        if (!haFuoco(w)) {
            slxLabel *nome = nullptr;
            for (slxLabel *l : f->findChildren<slxLabel *>())
                if (l->campo() == w)
                    nome = l;
            ASSERT_TRUE(nome) << tastiera::nome(w).toStdString() << " has no label that names it";
            const QChar l = tastiera::letteraDi(nome->Caption());
            ASSERT_FALSE(l.isNull()) << nome->Caption().toStdString() << " has no access letter";
            tasto(QStringLiteral("alt+") + l);
            ASSERT_TRUE(QTest::qWaitFor([w]() { return haFuoco(w); }, 3000))
                << nome->Caption().toStdString() << ": the focus is on " << fuoco().toStdString() << "; "
                << ultimoAvviso();
        }
        if (!testo.isEmpty())
            valore(testo);
    }

    // Saves the window with the access letter of its "Salva".
    void salvaConLettera(CardForm *f)
    {
        ASSERT_TRUE(QTest::qWaitFor([f]() { return f->pulsanteSalva()->Enabled(); }, 3000))
            << f->formName().toStdString() << ": nothing to save";
        ASSERT_NO_FATAL_FAILURE(lettera(f->pulsanteSalva()));
        EXPECT_TRUE(QTest::qWaitFor([f]() { return !f->pulsanteSalva()->Enabled(); }, 3000))
            << f->formName().toStdString() << " was not saved; " << ultimoAvviso();
    }

    // Closes a card or a module with Ctrl+F4 and waits for it to go.
    void chiudi(FormBase *f)
    {
        QPointer<QWidget> w(dynamic_cast<QWidget *>(f));
        tasto(QStringLiteral("ctrl+F4"));
        EXPECT_TRUE(QTest::qWaitFor([w]() { return !w || !w->isVisible(); }, 5000));
        flushEvents();
    }

    // Opens a window from the menu with its access letters; answers the newest window.
    template <class T> T *dalMenu(std::initializer_list<const char *> tasti)
    {
        attiva();
        // the menu closes the windows open and opens the new one
        QPointer<QWidget> prima(dynamic_cast<QWidget *>(ultimaFinestra()));
        for (const char *t : tasti)
            tasto(QString::fromLatin1(t));
        EXPECT_TRUE(QTest::qWaitFor(
            [prima]() {
                auto *w = dynamic_cast<QWidget *>(ultimaFinestra());
                return dynamic_cast<T *>(ultimaFinestra()) && w != prima.data();
            },
            5000));
        flushEvents();
        attiva();
        return dynamic_cast<T *>(ultimaFinestra());
    }

    // Opens a module with the access letter of its card's button; answers it.
    template <class T> T *modulo(slxButton *b)
    {
        const qsizetype prima = FormBase::loadedForms().size();
        lettera(b);
        EXPECT_TRUE(QTest::qWaitFor([prima]() { return FormBase::loadedForms().size() > prima; }, 5000));
        flushEvents();
        return dynamic_cast<T *>(ultimaFinestra());
    }

    // The grid's current row made `r`: by typing the row's code and Return where that is shorter,
    // else with Down (or Up).
    void riga(slxGrid *g, int r)
    {
        ASSERT_NO_FATAL_FAILURE(vai(g));
        if (g->CodeCol() >= 0) {
            const QString cod = g->hfg()->TextMatrix(r, g->CodeCol()).trimmed();
            const int tasti = int(cod.size()) + 1;
            const bool daQui = !cod.isEmpty() && (g->Col() == g->CodeCol() || !cod.front().isDigit());
            if (daQui && tasti < std::abs(g->Row() - r)) {
                tastiera::scrivi(cod);
                m_conti[m_corrente].altri += int(cod.size());
                flushEvents();
                tasto(QStringLiteral("Return"));
                // on a real display the keys come from the X server, behind the calls that sent them
                (void)QTest::qWaitFor([g, r]() { return g->Row() == r; }, schermoReale() ? 3000 : 200);
                ASSERT_EQ(g->Row(), r) << "the code " << cod.toStdString() << " did not find its row";
                return;
            }
        }
        for (int i = 0; i < 80 && g->Row() != r; ++i)
            tasto(g->Row() < r ? QStringLiteral("Down") : QStringLiteral("Up"));
        ASSERT_EQ(g->Row(), r);
    }

    // A quantity typed into the grid's current cell, ended with Return.
    void inCella(const QString &qta)
    {
        valore(qta);
        tasto(QStringLiteral("Return"));
    }

    // Ctrl+PgDn until page `p` of `ts` is shown.
    void pagina(QTabBar *ts, int p)
    {
        for (int i = 0; i < 8 && ts->currentIndex() != p; ++i)
            tasto(ts->currentIndex() < p ? QStringLiteral("ctrl+Next") : QStringLiteral("ctrl+Prior"));
        ASSERT_EQ(ts->currentIndex(), p);
    }

    // The code of key `chiave` chosen in a section module's list of codes: typed, the module's code
    // as its value (the list chooses the code typed), as a municipality is typed into its list;
    // Return then goes on to the module's first field.
    void codice(SelettoreRifiuto *sel, const QString &chiave)
    {
        QComboBox *cmb = sel->cmbRif();
        int dove = -1;
        for (int i = 0; i < sel->conteggio() && dove < 0; ++i)
            if (sel->voce(i).chiave == chiave)
                dove = i;
        ASSERT_GE(dove, 0) << chiave.toStdString();
        if (cmb->currentIndex() == dove)
            return;
        // the list of codes is named by the band "Codice rifiuto"
        ASSERT_NO_FATAL_FAILURE(perNome(dynamic_cast<CardForm *>(sel->parent()), cmb));
        valore(sel->voce(dove).testo);
        (void)QTest::qWaitFor([cmb, dove]() { return cmb->currentIndex() == dove; },
                              schermoReale() ? 3000 : 200);
        ASSERT_EQ(cmb->currentIndex(), dove);
        tasto(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([cmb]() { return !haFuoco(cmb); }, 3000))
            << "Return left the focus on the list of codes";
        flushEvents();
    }

    // The row of grid `g` that shows `codice` in its code column.
    static int rigaDi(slxGrid *g, const QString &codice)
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (g->hfg()->TextMatrix(r, 1) == codice)
                return r;
        return 0;
    }

    std::string ultimoAvviso() const
    {
        return m_app.boxes.boxes().isEmpty()
                   ? std::string()
                   : "last message: " + m_app.boxes.boxes().last().text.toStdString();
    }

    // A stored value, as text; a number with no decimals left.
    static QString letto(const QString &sql)
    {
        Recordset rs;
        rs.open(sql, db->vekCnn);
        if (rs.eof())
            return QStringLiteral("(no row)");
        if (rs.field(0).isNull())
            return QStringLiteral("Null");
        // a whole number stored as a real reads without its ".0"
        static const QRegularExpression intero(QStringLiteral("(\\d)\\.0(?=$|[| :])"));
        return rs.field(0).toString().replace(intero, QStringLiteral("\\1"));
    }

    // Every stored value compared with what was typed.
    static void attesi(std::initializer_list<std::pair<QString, QString>> casi)
    {
        for (const auto &c : casi)
            EXPECT_EQ(letto(c.first).toStdString(), c.second.toStdString()) << c.first.toStdString();
    }

    // The table of the counts, printed.
    void stampaConti() const
    {
        int v = 0, a = 0;
        std::cout << "\nKeys per window (values | other keys)\n";
        for (const Conto &c : m_conti) {
            std::cout << "  " << c.finestra.leftJustified(22).toStdString()
                      << QString::number(c.valori).rightJustified(5).toStdString() << " | "
                      << QString::number(c.altri).rightJustified(4).toStdString() << '\n';
            for (const QString &avviso : c.avvisi)
                std::cout << "      message: " << avviso.toStdString() << '\n';
            v += c.valori;
            a += c.altri;
        }
        std::cout << "  " << QStringLiteral("total").leftJustified(22).toStdString()
                  << QString::number(v).rightJustified(5).toStdString() << " | "
                  << QString::number(a).rightJustified(4).toStdString() << " (" << m_conti.size()
                  << " windows)\n";
    }

    // --- the windows, in the order a clerk enters them ---

    void testata()
    {
        finestra(QStringLiteral("SA1"));
        auto *sa = dalMenu<SezAnag>({"alt+s", "s"});
        ASSERT_TRUE(sa);
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(0), kDitta));
        // Return goes on from field to field, past the lists that fill the tax code
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(1), kRagSoc.toLower(), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(2), QStringLiteral("123456"), "Return"));
        ASSERT_NO_FATAL_FAILURE(lista(sa->cmbCom(0), QStringLiteral("chieti"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(4), QStringLiteral("via per popoli")));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(5), QStringLiteral("21"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(6), QStringLiteral("66100"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(7), QStringLiteral("0871")));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(8), QStringLiteral("654321"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(9), QStringLiteral("382109"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(10), QStringLiteral("14")));
        // the registered office is the unit's address, copied by the link's access letter; the copy
        // goes on to the legal representative
        ASSERT_NO_FATAL_FAILURE(lettera(sa->labCopy()));
        EXPECT_TRUE(fuocoSu(sa->slt(18))) << "after the copy the focus is on " << fuoco().toStdString();
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(18), QStringLiteral("bianchi")));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(19), QStringLiteral("anna"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(sa->slt(20), QStringLiteral("16022015"), "Return"));
        // saved, the card is left open: the menu closes it as it opens the next window
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(sa));
        attesi({{"SELECT codFisc FROM SezAnag", "01234567897"},
                {"SELECT ragSoc FROM SezAnag", "RICICLA ADRIATICA SRL"},
                {"SELECT REA FROM SezAnag", "123456"},
                {"SELECT comDesc FROM SezAnag JOIN Comuni USING (prvIstat, comIstat)", "CHIETI"},
                {"SELECT via || '|' || civico || '|' || cap FROM SezAnag", "VIA PER POPOLI|21|66100"},
                {"SELECT prefTel || '|' || telefono FROM SezAnag", "0871|654321"},
                {"SELECT attIstat || '|' || Addetti FROM SezAnag", "382109|14"},
                {"SELECT slVia || '|' || slCivico || '|' || slCap FROM SezAnag", "VIA PER POPOLI|21|66100"},
                {"SELECT saCognome || '|' || saNome FROM SezAnag", "BIANCHI|ANNA"},
                {"SELECT substr(saDataComp, 1, 10) FROM SezAnag", "2015-02-16"}});

        finestra(QStringLiteral("SA-AUT"));
        auto *aut = dalMenu<SA_AUT>({"alt+s", "a"});
        ASSERT_TRUE(aut);
        // a full date moves on by itself, seen before the next key
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::VfuAut208), QStringLiteral("12032010")));
        guarda();
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::RaeeAut208), QStringLiteral("05112011"), "Return"));
        guarda();
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::EmasData), QStringLiteral("01062012"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::EmasNumero), QStringLiteral("4711")));
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::Iso14000), QStringLiteral("15092013"), "Return"));
        guarda();
        // a co-incineration plant with its capacities
        ASSERT_NO_FATAL_FAILURE(spunta(aut->chk(1)));
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::ConQta), QStringLiteral("1200"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::ConRifP), QStringLiteral("200"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::ConRifNP), QStringLiteral("1000"), "Return"));
        // the landfill page: inert waste on the third row with its residual capacity; Down goes to
        // the class below, Return from a row's class to its capacity
        ASSERT_NO_FATAL_FAILURE(pagina(aut->ts(), 1));
        ASSERT_NO_FATAL_FAILURE(vai(aut->ckc(6), "Down"));
        ASSERT_NO_FATAL_FAILURE(spunta(aut->ckc(8)));
        ASSERT_NO_FATAL_FAILURE(campo(aut->slt(SA_AUT::CrQta3), QStringLiteral("3500"), "Return"));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(aut));
        attesi({{"SELECT substr(vfuAut208, 1, 10) FROM SezAnag", "2010-03-12"},
                {"SELECT substr(raeeAut208, 1, 10) FROM SezAnag", "2011-11-05"},
                {"SELECT substr(emasData, 1, 10) || '|' || emasNumb FROM SezAnag", "2012-06-01|4711"},
                {"SELECT substr(iso14000, 1, 10) FROM SezAnag", "2013-09-15"},
                {"SELECT Coincenerimento || '|' || conQta || '|' || conRifP || '|' || conRifNP FROM SezAnag",
                 "-1|1200|200|1000"},
                {"SELECT crClass3 || '|' || crQta3 FROM SezAnag", "8|3500"}});

        finestra(QStringLiteral("MAT"));
        auto *mat = dalMenu<SA_MAT>({"alt+s", "r", "m"});
        ASSERT_TRUE(mat);
        ASSERT_NO_FATAL_FAILURE(campo(mat->slt(0), QStringLiteral("1500")));
        // Return goes from quantity to quantity, Tab to the unit
        ASSERT_NO_FATAL_FAILURE(campo(mat->slt(3), QStringLiteral("12,5"), "Return"));
        // in tonnes: the unit typed as it reads
        ASSERT_NO_FATAL_FAILURE(vai(mat->kgt(3)));
        valore(QStringLiteral("t"));
        ASSERT_NO_FATAL_FAILURE(campo(mat->slt(5), QStringLiteral("80"), "Return"));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(mat));
        attesi({{"SELECT msQta01 || '|' || msQta04 || '|' || msUmi04 || '|' || msQta06 FROM SezAnag",
                 "1500|12.5|2|80"}});
    }

    void rifiuti()
    {
        finestra(QStringLiteral("RIF"));
        auto *c = dalMenu<SezRif>({"alt+s", "r", "r"});
        ASSERT_TRUE(c);
        // the full code moves on to the physical states
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(0), QStringLiteral("170405")));
        guarda();
        ASSERT_NO_FATAL_FAILURE(spunta(c->chk(1)));
        // produced 4.000 + produced outside 1.000 = delivered 3.000 + recovered in the unit 2.000 (MG);
        // Return goes past the other states and from quantity to quantity
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(2), QStringLiteral("4000"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(4), QStringLiteral("1000"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(6), QStringLiteral("3000"), "Return"));
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(9), QStringLiteral("2000"), "Return"));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));

        finestra(QStringLiteral("RE"));
        auto *re = modulo<RE_SP>(c->slb(10));
        ASSERT_TRUE(re);
        ASSERT_NO_FATAL_FAILURE(lista(re->cmbComune(), QStringLiteral("san salvo")));
        ASSERT_NO_FATAL_FAILURE(spunta(re->chk(1)));
        ASSERT_NO_FATAL_FAILURE(campo(re->slt(1), QStringLiteral("1000"), "Return"));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(re));
        chiudi(re);

        finestra(QStringLiteral("DR"));
        auto *dr = modulo<DR_SP>(c->slb(5));
        ASSERT_TRUE(dr);
        ASSERT_NO_FATAL_FAILURE(campo(dr->slt(0), kAcciaieria));
        ASSERT_NO_FATAL_FAILURE(campo(dr->slt(1), QStringLiteral("acciaierie del sangro spa")));
        ASSERT_NO_FATAL_FAILURE(lista(dr->cmbCom(), QStringLiteral("lanciano")));
        ASSERT_NO_FATAL_FAILURE(campo(dr->slt(3), QStringLiteral("zona industriale")));
        ASSERT_NO_FATAL_FAILURE(campo(dr->slt(6), QStringLiteral("3000")));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(dr));
        chiudi(dr);
        // the recovery in the unit: a plant of material recovery, R4
        finestra(QStringLiteral("MG"));
        auto *mg = modulo<MG_SP>(c->slb(6));
        ASSERT_TRUE(mg);
        const int impianto = mg->Impianto()->findData(7);
        ASSERT_GE(impianto, 0);
        ASSERT_NO_FATAL_FAILURE(vai(mg->Impianto()));
        // the plant chosen by the first letter of its name, the only one that begins with it
        const QString iniziale = mg->Impianto()->itemText(impianto).left(1).toLower();
        int conIniziale = 0;
        for (int i = 0; i < mg->Impianto()->count(); ++i)
            conIniziale += mg->Impianto()->itemText(i).startsWith(iniziale, Qt::CaseInsensitive) ? 1 : 0;
        if (conIniziale == 1)
            tasto(iniziale);
        for (int i = 0; i < 20 && mg->Impianto()->currentIndex() != impianto; ++i)
            tasto(mg->Impianto()->currentIndex() < impianto ? QStringLiteral("Down") : QStringLiteral("Up"));
        ASSERT_EQ(mg->Impianto()->currentIndex(), impianto);
        // Return goes on from the plant to the operations
        ASSERT_NO_FATAL_FAILURE(vai(mg->slg(0), "Return"));
        ASSERT_NO_FATAL_FAILURE(riga(mg->slg(0), mg->rigaOperazione(1, QStringLiteral("R4"))));
        // the quantity typed is saved at once by the letter of "Salva", lit as the cell is typed; the
        // menu then closes the module and the card
        valore(QStringLiteral("2000"));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(mg));
        attesi({{"SELECT rifCod || '|' || sfSolidoP || '|' || sfSolidoNP FROM SezRif", "170405|0|-1"},
                {"SELECT qtaProd || '|' || qtaFuori || '|' || qtaCons || '|' || qtaRec FROM SezRif",
                 "4000|1000|3000|2000"},
                {QStringLiteral(
                     "SELECT comDesc || '|' || qtaMod FROM ModRif JOIN Comuni USING (prvIstat, comIstat) "
                     "WHERE tipoMod = %1")
                     .arg(sqlTipoMod(TipoModulo::RE)),
                 "SAN SALVO|1000"},
                {"SELECT group_concat(Codice || ':' || qta) FROM RecRif", "R4:2000"},
                {QStringLiteral(
                     "SELECT CodFisc || '|' || RagSoc || '|' || comDesc || '|' || Via || '|' || qtaMod "
                     "FROM ModRif JOIN Comuni USING (prvIstat, comIstat) WHERE tipoMod = %1")
                     .arg(sqlTipoMod(TipoModulo::DR)),
                 kAcciaieria + QStringLiteral("|ACCIAIERIE DEL SANGRO SPA|LANCIANO|ZONA INDUSTRIALE|3000")}});
    }

    void intermediazione()
    {
        finestra(QStringLiteral("INT"));
        auto *c = dalMenu<SK_INT>({"alt+s", "r", "i"});
        ASSERT_TRUE(c);
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(0), QStringLiteral("170201")));
        guarda();
        ASSERT_NO_FATAL_FAILURE(spunta(c->chk(1)));
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(2), QStringLiteral("800"), "Return"));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));

        // the unit of origin: a new firm
        finestra(QStringLiteral("UO"));
        auto *uo = modulo<UO_UD>(c->slb(6));
        ASSERT_TRUE(uo);
        ASSERT_NO_FATAL_FAILURE(campo(uo->slt(0), kFornitore));
        ASSERT_NO_FATAL_FAILURE(campo(uo->slt(1), QStringLiteral("metalli teatini srl")));
        ASSERT_NO_FATAL_FAILURE(lista(uo->cmbCom(), QStringLiteral("guardiagrele")));
        ASSERT_NO_FATAL_FAILURE(campo(uo->slt(3), QStringLiteral("via del porto")));
        ASSERT_NO_FATAL_FAILURE(perNome(uo, uo->slt(6), QStringLiteral("800")));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(uo));
        chiudi(uo);
        finestra(QStringLiteral("INT"));
        attiva();

        // the unit of destination: the firm of the registry, its data prefilled
        finestra(QStringLiteral("UD"));
        auto *ud = modulo<UO_UD>(c->slb(7));
        ASSERT_TRUE(ud);
        ASSERT_NO_FATAL_FAILURE(perNome(ud, ud->slt(0), kAcciaieria));
        ASSERT_NO_FATAL_FAILURE(perNome(ud, ud->slt(6), QStringLiteral("800")));
        // saved, the module is left open for the menu to close with its card
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(ud));
        attesi({{"SELECT rifCod || '|' || sfSolidoNP || '|' || intQta FROM SezInt", "170201|-1|800"},
                {QStringLiteral(
                     "SELECT CodFisc || '|' || RagSoc || '|' || qtaMod FROM ModInt WHERE tipoMod = %1")
                     .arg(sqlTipoMod(TipoModuloInt::UD)),
                 kAcciaieria + QStringLiteral("|ACCIAIERIE DEL SANGRO SPA|800")}});
    }

    // The button of a section card that opens its module of kind `tipo`.
    static slxButton *pulsanteModulo(SchedaSezione *c, TipoModulo tipo)
    {
        const int n = valoreTipoMod(tipo);
        if (auto *raee = dynamic_cast<SchedaRaee *>(c))
            return raee->slb(raee->impostazioni().slbModulo[n - 1]);
        if (auto *vfu = dynamic_cast<SchedaVfu *>(c))
            return vfu->slb(2 + n);
        if (auto *imb = dynamic_cast<SezImb *>(c))
            return imb->slb(2 + n);
        return nullptr;
    }

    // Page `p` of a section card or module shown the shorter way: by the access letter of its tab, or
    // with Ctrl+PgDn / Ctrl+PgUp, which go round the pages.
    void versoPagina(QTabBar *ts, int p)
    {
        const int n = ts->count(), da = ts->currentIndex(), avanti = (p - da + n) % n;
        const QChar lettera = tastiera::letteraDi(ts->tabText(p));
        if (p != da && std::min(avanti, n - avanti) > 1 && !lettera.isNull()) {
            tasto(QStringLiteral("alt+") + lettera.toLower());
            (void)QTest::qWaitFor([ts, p]() { return ts->currentIndex() == p; }, schermoReale() ? 3000 : 200);
        }
        const QString verso =
            avanti <= n - avanti ? QStringLiteral("ctrl+Next") : QStringLiteral("ctrl+Prior");
        for (int i = 0; i < n && ts->currentIndex() != p; ++i) {
            const int prima = ts->currentIndex();
            tasto(verso);
            // the page shows before the next key: on a real display the key may still be on its way
            // from the display's connection to the program when the X server has answered
            (void)QTest::qWaitFor([ts, prima]() { return ts->currentIndex() != prima; },
                                  schermoReale() ? 3000 : 200);
        }
        ASSERT_EQ(ts->currentIndex(), p);
        // the page shows with the focus on its first field
        flushEvents();
    }

    // A section card's module opened by its button's letter on the code of key `chiave`.
    template <class T>
    T *moduloSezione(SchedaSezione *c, TipoModulo tipo, const QString &nome, const QString &chiave)
    {
        finestra(nome);
        slxButton *b = pulsanteModulo(c, tipo);
        EXPECT_TRUE(b && b->Enabled()) << nome.toStdString();
        if (!b)
            return nullptr;
        // the button is on one of the card's pages: Ctrl+PgDn and Ctrl+PgUp go round the pages, the
        // shorter way
        QTabBar *ts = schede(c);
        if (ts && !b->isVisibleTo(c)) {
            // the page that shows it, as the user knows it (looked up here without keys)
            const int da = ts->currentIndex();
            QPointer<QWidget> fuocoPrima = QApplication::focusWidget();
            int dove = -1;
            for (int p = 0; p < ts->count() && dove < 0; ++p) {
                ts->setCurrentIndex(p);
                if (b->isVisibleTo(c))
                    dove = p;
            }
            ts->setCurrentIndex(da);
            if (fuocoPrima)
                fuocoPrima->setFocus(Qt::OtherFocusReason);
            flushEvents();
            EXPECT_GE(dove, 0) << nome.toStdString();
            if (dove >= 0)
                versoPagina(ts, dove);
            EXPECT_EQ(ts->currentIndex(), dove) << nome.toStdString();
        }
        auto *m = modulo<T>(b);
        EXPECT_TRUE(m) << nome.toStdString();
        if (m)
            codice(m->selettore(), chiave);
        return m;
    }

    // Back to the card after its module closed.
    void dopoModulo(SchedaSezione *c, const QString &nome)
    {
        // the card may have gone with the module when a step before failed
        QPointer<SchedaSezione> scheda(c);
        finestra(nome);
        EXPECT_TRUE(QTest::qWaitFor([scheda]() { return scheda && scheda->isEnabled(); }, 3000))
            << nome.toStdString();
        attiva();
        flushEvents();
    }

    // A module saved: closed with its keys, and back on its card. The card's last module is left as it
    // stands: the menu that opens the next window closes it, and its card, as a clerk expects.
    void fineModulo(FormBase *m, SchedaSezione *c)
    {
        if (m_ultimoModulo) {
            m_ultimoModulo = false;
            return;
        }
        chiudi(m);
        dopoModulo(c, m_carta);
    }

    // RT: who sent the waste: a firm of the registry (its tax code brings the rest), private persons,
    // a new firm in Italy or a firm abroad.
    void rtSezione(SchedaSezione *c, const QString &nome, const QString &chiave, ModuloRtDr::Origine o,
                   const QString &qta, bool nuova = false)
    {
        auto *m = moduloSezione<ModuloRT>(c, TipoModulo::RT, nome, chiave);
        ASSERT_TRUE(m);
        if (!m->opzione(o)->isChecked()) {
            QRadioButton *scelta = nullptr;
            for (int i = ModuloRtDr::Privati; i <= ModuloRtDr::Estero; ++i)
                if (m->opzione(ModuloRtDr::Origine(i))->isChecked())
                    scelta = m->opzione(ModuloRtDr::Origine(i));
            ASSERT_TRUE(scelta);
            ASSERT_NO_FATAL_FAILURE(vai(scelta, "shift+Tab"));
            for (int i = 0; i < 3 && !m->opzione(o)->isChecked(); ++i)
                tasto(QStringLiteral("Up"));
            ASSERT_TRUE(m->opzione(o)->isChecked());
        }
        if (o == ModuloRtDr::Italia) {
            ASSERT_NO_FATAL_FAILURE(perNome(m, m->slt(0), kFornitore));
            if (nuova) {
                ASSERT_NO_FATAL_FAILURE(campo(m->slt(1), QStringLiteral("metalli teatini srl")));
                ASSERT_NO_FATAL_FAILURE(lista(m->cmbCom(), QStringLiteral("guardiagrele")));
                ASSERT_NO_FATAL_FAILURE(campo(m->slt(3), QStringLiteral("via del porto")));
            }
        } else if (o == ModuloRtDr::Estero) {
            ASSERT_NO_FATAL_FAILURE(campo(m->slt(0), QStringLiteral("DE811569869")));
            ASSERT_NO_FATAL_FAILURE(campo(m->slt(1), QStringLiteral("elektro recycling gmbh")));
            ASSERT_NO_FATAL_FAILURE(lista(m->cmbNaz(), QStringLiteral("germania")));
        }
        // the firm's data came from the registry, or were typed: on to the quantity
        ASSERT_NO_FATAL_FAILURE(perNome(m, m->slt(ModuloRtDr::Quantita), qta));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(m));
        fineModulo(m, c);
    }

    // DR: the registry's firm that received it, with one recovery operation of the whole quantity.
    void drSezione(SchedaSezione *c, const QString &nome, const QString &chiave, const QString &qta,
                   const QString &operazione)
    {
        auto *m = moduloSezione<DR_Sezione>(c, TipoModulo::DR, nome, chiave);
        ASSERT_TRUE(m);
        ASSERT_NO_FATAL_FAILURE(campo(m->slt(0), kAcciaieria));
        ASSERT_NO_FATAL_FAILURE(campo(m->slt(DR_Sezione::Quantita), qta));
        // Return goes on to the recovery operations, their first cell framed
        tasto(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([m]() { return haFuoco(m->slg(0)); }, 3000))
            << "Return after the quantity went to " << fuoco().toStdString();
        ASSERT_NO_FATAL_FAILURE(riga(m->slg(0), m->rigaOperazione(1, operazione)));
        // the value typed into the cell lights "Salva modulo", whose letter saves it
        valore(qta);
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(m));
        fineModulo(m, c);
    }

    // TE: the transporter, new the first time, then from the registry.
    void teSezione(SchedaSezione *c, const QString &nome, const QString &chiave, const QString &qta,
                   bool nuovo)
    {
        auto *m = moduloSezione<TE_Sezione>(c, TipoModulo::TE, nome, chiave);
        ASSERT_TRUE(m);
        ASSERT_NO_FATAL_FAILURE(perNome(m, m->slt(0), kTrasportatore));
        if (nuovo) {
            ASSERT_NO_FATAL_FAILURE(campo(m->slt(1), QStringLiteral("autotrasporti majella snc")));
        }
        ASSERT_NO_FATAL_FAILURE(perNome(m, m->slt(2), qta));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(m));
        fineModulo(m, c);
    }

    // MG: one recovery operation done in the unit.
    void mgSezione(SchedaSezione *c, const QString &nome, const QString &chiave, const QString &operazione,
                   const QString &qta)
    {
        auto *m = moduloSezione<MG_Sezione>(c, TipoModulo::MG, nome, chiave);
        ASSERT_TRUE(m);
        ASSERT_NO_FATAL_FAILURE(riga(m->slg(0), m->rigaOperazione(1, operazione)));
        valore(qta);
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(m));
        fineModulo(m, c);
    }

    // The modules of a section's tables: received, delivered and carried, with their counterpart and
    // quantity, and the operations of the delivered and managed ones.
    static void moduliAttesi(const char *moduli, const char *operazioni, const QString &righe,
                             const QString &op)
    {
        const QString m = QString::fromLatin1(moduli), o = QString::fromLatin1(operazioni);
        attesi({{QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT tipoMod || ':' || rifCod || ':' || "
                                "ifnull(CodFisc, '') || ':' || qtaMod AS x FROM %1 WHERE tipoMod < %2 "
                                "ORDER BY tipoMod, rifCod, qtaMod)")
                     .arg(m, sqlTipoMod(TipoModulo::MG)),
                 righe},
                {QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT Codice || ':' || qta AS x FROM %1 "
                                "ORDER BY Codice, qta)")
                     .arg(o),
                 op}});
    }

    // A quantity into the row of `codice` of grid `g` on page `p`. Ended with Return, or (`invio`
    // false) left as typed: the key that follows (a page switch, a save) takes it as leaving the cell
    // does.
    void inGriglia(QTabBar *ts, int p, slxGrid *g, const QString &cod, const QString &qta, bool invio = true)
    {
        ASSERT_NO_FATAL_FAILURE(versoPagina(ts, p));
        const int r = rigaDi(g, cod);
        ASSERT_GT(r, 0) << cod.toStdString();
        ASSERT_NO_FATAL_FAILURE(riga(g, r));
        if (invio)
            inCella(qta);
        else
            valore(qta);
    }

    void veicoli()
    {
        m_carta = QStringLiteral("AUT");
        finestra(m_carta);
        auto *c = dalMenu<SchedaVfu>({"alt+s", "v", "a"});
        ASSERT_TRUE(c);
        // received: 160104, the vehicles before and after 1980
        ASSERT_NO_FATAL_FAILURE(
            inGriglia(c->ts(), 0, c->slg(0), QStringLiteral("160104"), QStringLiteral("1000")));
        const int r = rigaDi(c->slg(0), QStringLiteral("160104"));
        ASSERT_NO_FATAL_FAILURE(riga(c->slg(0), r + 1));
        inCella(QStringLiteral("200"));
        ASSERT_NO_FATAL_FAILURE(riga(c->slg(0), r + 2));
        valore(QStringLiteral("800"));
        // the received vehicles saved as they are typed, and their module RT entered from their page
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));
        ASSERT_NO_FATAL_FAILURE(rtSezione(c, QStringLiteral("RT-VEIC"), QStringLiteral("K160104"),
                                          ModuloRtDr::Italia, QStringLiteral("1000")));
        finestra(m_carta);
        // produced: oil filters and brake pads, the filters reused by the unit itself
        ASSERT_NO_FATAL_FAILURE(
            inGriglia(c->ts(), 1, c->slg(1), QStringLiteral("160107"), QStringLiteral("50")));
        ASSERT_NO_FATAL_FAILURE(
            inGriglia(c->ts(), 1, c->slg(1), QStringLiteral("160112"), QStringLiteral("30"), false));
        // the summary, by its page's letter; then delivered to a third party for material recovery,
        // the page of the modules that follow
        ASSERT_NO_FATAL_FAILURE(versoPagina(c->ts(), 3));
        ASSERT_NO_FATAL_FAILURE(campo(c->quantita(QStringLiteral("qtaProprio")), QStringLiteral("50")));
        ASSERT_NO_FATAL_FAILURE(
            campo(c->quantita(QStringLiteral("qtaRecMat")), QStringLiteral("1000"), "Return"));
        ASSERT_NO_FATAL_FAILURE(versoPagina(c->ts(), 2));
        ASSERT_NO_FATAL_FAILURE(campo(c->quantita(QStringLiteral("qtaTerzi")), QStringLiteral("1000")));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));
        ASSERT_NO_FATAL_FAILURE(drSezione(c, QStringLiteral("DR-VEIC"), QStringLiteral("K160104"),
                                          QStringLiteral("1000"), QStringLiteral("R4")));
        ASSERT_NO_FATAL_FAILURE(
            teSezione(c, QStringLiteral("TE-VEIC"), QStringLiteral("K160104"), QStringLiteral("1000"), true));
        m_ultimoModulo = true;
        ASSERT_NO_FATAL_FAILURE(mgSezione(c, QStringLiteral("MG-VEIC"), QStringLiteral("K160107"),
                                          QStringLiteral("R9"), QStringLiteral("50")));
        moduliAttesi("ModVfu", "RecModVfu",
                     QStringLiteral("1:160104:%1:1000 2:160104:%2:1000 3:160104:%3:1000")
                         .arg(kFornitore, kAcciaieria, kTrasportatore),
                     QStringLiteral("R4:1000 R9:50"));
        attesi({{"SELECT group_concat(rifCod || ':' || qta, ' ') FROM (SELECT rifCod, qta FROM RecVfu "
                 "ORDER BY rifCod)",
                 "160104:1000 160107:50 160112:30"}});

        // ROT and FRA: a produced waste the unit recovered itself
        const struct
        {
            const char *nome;
            const char *lettera;
            const char *qta;
        } altre[] = {{"ROT", "r", "2000"}, {"FRA", "f", "3000"}};
        for (const auto &a : altre) {
            finestra(QString::fromLatin1(a.nome));
            auto *v = dalMenu<SchedaVfu>({"alt+s", "v", a.lettera});
            ASSERT_TRUE(v) << a.nome;
            ASSERT_NO_FATAL_FAILURE(versoPagina(v->ts(), 1));
            ASSERT_NO_FATAL_FAILURE(vai(v->slg(1)));
            valore(QString::fromLatin1(a.qta));
            ASSERT_NO_FATAL_FAILURE(versoPagina(v->ts(), 3));
            ASSERT_NO_FATAL_FAILURE(
                campo(v->quantita(QStringLiteral("qtaProprio")), QString::fromLatin1(a.qta)));
            ASSERT_NO_FATAL_FAILURE(salvaConLettera(v));
        }
        attesi({{"SELECT group_concat(vfuTipo || ':' || qta, ' ') FROM (SELECT vfuTipo, qta FROM RecVfu "
                 "JOIN SezVfu USING (vfuID) WHERE vfuTipo > 1 ORDER BY vfuTipo)",
                 "2:2000 3:3000"}});
    }

    void imballaggi()
    {
        m_carta = QStringLiteral("IMB");
        finestra(m_carta);
        auto *c = dalMenu<SezImb>({"alt+s", "i"});
        ASSERT_TRUE(c);
        // received in the CONAI circuit, and produced
        ASSERT_NO_FATAL_FAILURE(
            inGriglia(c->ts(), 0, c->slg(0), QStringLiteral("150101"), QStringLiteral("300"), false));
        // the received waste saved as it is typed, and its module RT entered from its page
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));
        ASSERT_NO_FATAL_FAILURE(rtSezione(c, QStringLiteral("RT-IMB"), QStringLiteral("K1150101"),
                                          ModuloRtDr::Italia, QStringLiteral("300")));
        finestra(m_carta);
        ASSERT_NO_FATAL_FAILURE(
            inGriglia(c->ts(), 1, c->slg(1), QStringLiteral("150101"), QStringLiteral("1200"), false));
        // in stock, by its page's letter; then delivered, the page of the modules that follow
        ASSERT_NO_FATAL_FAILURE(versoPagina(c->ts(), 3));
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(1), QStringLiteral("1200")));
        ASSERT_NO_FATAL_FAILURE(versoPagina(c->ts(), 2));
        ASSERT_NO_FATAL_FAILURE(campo(c->slt(0), QStringLiteral("300")));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));
        ASSERT_NO_FATAL_FAILURE(drSezione(c, QStringLiteral("DR-IMB"), QStringLiteral("K150101"),
                                          QStringLiteral("300"), QStringLiteral("R3")));
        ASSERT_NO_FATAL_FAILURE(
            teSezione(c, QStringLiteral("TE-IMB"), QStringLiteral("K150101"), QStringLiteral("300"), false));
        m_ultimoModulo = true;
        ASSERT_NO_FATAL_FAILURE(mgSezione(c, QStringLiteral("MG-IMB"), QStringLiteral("K150101"),
                                          QStringLiteral("R3"), QStringLiteral("400")));
        moduliAttesi("ModImb", "RecModImb",
                     QStringLiteral("1:150101:%1:300 2:150101:%2:300 3:150101:%3:300")
                         .arg(kFornitore, kAcciaieria, kTrasportatore),
                     QStringLiteral("R3:300 R3:400"));
    }

    void raee()
    {
        m_carta = QStringLiteral("TRA-RAEE");
        finestra(m_carta);
        auto *c = dalMenu<SchedaRaee>({"alt+s", "e", "t"});
        ASSERT_TRUE(c);
        // the card opens on its category, the first one kept: Return goes on to the received grid
        ASSERT_TRUE(haFuoco(c->cmbCat())) << fuoco().toStdString();
        tasto(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([c]() { return haFuoco(c->slg(0)); }, 3000)) << fuoco().toStdString();
        ASSERT_NO_FATAL_FAILURE(
            inGriglia(c->ts(), 0, c->slg(0), QStringLiteral("200123"), QStringLiteral("500"), false));
        // the received equipment saved as it is typed, and its module RT entered from its page
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));
        ASSERT_NO_FATAL_FAILURE(rtSezione(c, QStringLiteral("RT-RAEE"), QStringLiteral("K200123"),
                                          ModuloRtDr::Italia, QStringLiteral("500")));
        finestra(m_carta);
        ASSERT_NO_FATAL_FAILURE(versoPagina(c->ts(), 1));
        ASSERT_NO_FATAL_FAILURE(vai(c->slg(1)));
        const QString prodotto = c->slg(1)->hfg()->TextMatrix(c->slg(1)->Row(), 1);
        valore(QStringLiteral("100"));
        ASSERT_NO_FATAL_FAILURE(campoInPagina(c->ts(), c->slt(0), QStringLiteral("500")));
        ASSERT_NO_FATAL_FAILURE(campoInPagina(c->ts(), c->slt(1), QStringLiteral("100")));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(c));
        ASSERT_NO_FATAL_FAILURE(drSezione(c, QStringLiteral("DR-RAEE"), QStringLiteral("K200123"),
                                          QStringLiteral("500"), QStringLiteral("R4")));
        ASSERT_NO_FATAL_FAILURE(
            teSezione(c, QStringLiteral("TE-RAEE"), QStringLiteral("K200123"), QStringLiteral("500"), false));
        m_ultimoModulo = true;
        ASSERT_NO_FATAL_FAILURE(mgSezione(c, QStringLiteral("MG-RAEE"), QStringLiteral("K") + prodotto,
                                          QStringLiteral("R4"), QStringLiteral("60")));

        // CR-RAEE of category 4: equipment received from abroad, in stock
        m_carta = QStringLiteral("CR-RAEE");
        finestra(m_carta);
        auto *cr = dalMenu<SchedaRaee>({"alt+s", "e", "c"});
        ASSERT_TRUE(cr);
        // the category typed by its number; Return goes on to the grid
        ASSERT_NO_FATAL_FAILURE(perNome(cr, cr->cmbCat(), QStringLiteral("4")));
        ASSERT_EQ(cr->categoria(), 4);
        tasto(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([cr]() { return haFuoco(cr->slg(0)); }, 3000)) << fuoco().toStdString();
        ASSERT_NO_FATAL_FAILURE(
            inGriglia(cr->ts(), 0, cr->slg(0), QStringLiteral("200123"), QStringLiteral("40"), false));
        ASSERT_NO_FATAL_FAILURE(campoInPagina(cr->ts(), cr->slt(1), QStringLiteral("40")));
        ASSERT_NO_FATAL_FAILURE(salvaConLettera(cr));
        m_ultimoModulo = true;
        ASSERT_NO_FATAL_FAILURE(rtSezione(cr, QStringLiteral("RT-RAEE (CR)"), QStringLiteral("K200123"),
                                          ModuloRtDr::Italia, QStringLiteral("40")));
        moduliAttesi("ModRaee", "RecModRaee",
                     QStringLiteral("1:200123:%1:40 1:200123:%1:500 2:200123:%2:500 3:200123:%3:500")
                         .arg(kFornitore, kAcciaieria, kTrasportatore),
                     QStringLiteral("R4:60 R4:500"));
    }

    // A dialog just shown takes the keys: the active window, as the desktop makes it.
    static void primoPiano(QWidget *dialogo)
    {
        if (!fuocoSu(dialogo, 1000)) {
            QApplication::setActiveWindow(dialogo);
            EXPECT_TRUE(fuocoSu(dialogo)) << fuoco().toStdString();
        }
    }

    // Waits until a modal dialog of the keys has been dealt with.
    void attendiDialogo()
    {
        EXPECT_TRUE(QTest::qWaitFor([this]() { return !m_driver.pending(); }, 120000));
        flushEvents();
        attiva();
    }

    // An option or a check box chosen with its access letter.
    void lettera(QAbstractButton *b)
    {
        const QChar l = tastiera::letteraDi(b->text());
        ASSERT_FALSE(l.isNull()) << b->text().toStdString() << " has no access letter";
        tasto(QStringLiteral("alt+") + l);
    }

    // The checks of the window "Verifica" run on the current declaration, and the window closed.
    void verificaDaTastiera(Verifica *v, bool avvia)
    {
        primoPiano(v);
        if (avvia) {
            // "Dichiarazione corrente" and "Verifica" by their access letters
            ASSERT_NO_FATAL_FAILURE(lettera(v->optVer(Verifica::Corrente)));
            ASSERT_TRUE(v->optVer(Verifica::Corrente)->isChecked());
            ASSERT_NO_FATAL_FAILURE(lettera(v->slb(Verifica::AvviaVerifica)));
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [v]() {
                return !v->verificaInCorso() && v->slb(Verifica::Annulla)->Caption().remove(u'&') == "Chiudi";
            },
            60000));
        QFile rapporto(Verifica::fileErrori());
        if (rapporto.open(QIODevice::ReadOnly))
            m_report = QString::fromLatin1(rapporto.readAll());
        m_conteggi.clear();
        for (int i = 1; i <= 4; ++i)
            m_conteggi << v->slt(i)->Value().toLong();
        // the run leaves the focus on "Chiudi"
        EXPECT_TRUE(fuocoSu(v->slb(Verifica::Annulla))) << fuoco().toStdString();
        tasto(QStringLiteral("Return"));
    }

    void consegna()
    {
        finestra(QStringLiteral("Verifica"));
        m_driver.on(QStringLiteral("Verifica"),
                    [this](QWidget *w) { verificaDaTastiera(static_cast<Verifica *>(w), true); });
        attiva();
        tasto(QStringLiteral("alt+u"));
        tasto(QStringLiteral("v"));
        attendiDialogo();
        // one declaration checked, correct
        EXPECT_EQ(m_conteggi, (QList<qint32>{1, 0, 1, 0})) << m_report.toStdString();

        finestra(QStringLiteral("Esportazione"));
        const QString file = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
        m_files.answer(file);
        m_driver.on(QStringLiteral("expForm"), [this](QWidget *w) {
            auto *f = static_cast<expForm *>(w);
            primoPiano(f);
            m_driver.on(QStringLiteral("listDic"), [this](QWidget *l) {
                primoPiano(l);
                // the list opens on its empty find box, the current declaration selected: Return
                // chooses it
                tasto(QStringLiteral("Return"));
            });
            m_driver.on(QStringLiteral("Verifica"),
                        [this](QWidget *v) { verificaDaTastiera(static_cast<Verifica *>(v), false); });
            ASSERT_NO_FATAL_FAILURE(lettera(f->slb(expForm::Lista)));
            EXPECT_TRUE(QTest::qWaitFor([f]() { return f->slt(0)->Value().toString() == kRagSoc; }, 5000));
            primoPiano(f);
            ASSERT_NO_FATAL_FAILURE(lettera(f->slb(expForm::Procedi)));
            ASSERT_TRUE(QTest::qWaitFor([f]() { return f->slb(expForm::Estrai)->isVisible(); }, 60000));
            ASSERT_TRUE(f->slb(expForm::Estrai)->Enabled());
            primoPiano(f);
            // the checks leave the focus on "Estrai", the step that comes next
            EXPECT_TRUE(fuocoSu(f->slb(expForm::Estrai))) << fuoco().toStdString();
            tasto(QStringLiteral("Return"));
            EXPECT_TRUE(QTest::qWaitFor(
                [f]() {
                    return f->labStatus()->text().startsWith(QStringLiteral("Esportazione terminata."));
                },
                60000))
                << f->labStatus()->text().toStdString();
            tasto(QStringLiteral("Escape"));
        });
        attiva();
        tasto(QStringLiteral("alt+u"));
        tasto(QStringLiteral("e"), 2);
        attendiDialogo();
        EXPECT_TRUE(QFile::exists(file));

        // the packaging card alone printed
        finestra(QStringLiteral("Stampa"));
        const qsizetype prima = m_pdf.size();
        m_driver.on(QStringLiteral("prnDich"), [this, prima](QWidget *w) {
            auto *p = static_cast<prnDich *>(w);
            primoPiano(p);
            ASSERT_NO_FATAL_FAILURE(lettera(p->slb(prnDich::DeselezionaTutte)));
            ASSERT_NO_FATAL_FAILURE(lettera(p->chk(prnDich::SchedaImb)));
            ASSERT_TRUE(p->chk(prnDich::SchedaImb)->isChecked());
            ASSERT_NO_FATAL_FAILURE(lettera(p->slb(prnDich::Stampa)));
            EXPECT_TRUE(QTest::qWaitFor([this, prima]() { return m_pdf.size() > prima; }, 60000));
            tasto(QStringLiteral("Escape"));
        });
        attiva();
        tasto(QStringLiteral("alt+p"));
        tasto(QStringLiteral("d"));
        attendiDialogo();
        ASSERT_GT(m_pdf.size(), prima);
        EXPECT_EQ(prnDich::selezione(), QStringLiteral("00000000100"));
    }

    QString m_carta;             // the section card whose modules are entered
    bool m_ultimoModulo = false; // the next module is the card's last: it is not closed by its keys

    QList<Conto> m_conti;
    int m_corrente = 0;
};

TEST_F(Conteggio, AWholeDeclarationIsEnteredWithTheKeyboardAndItsKeysCounted)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(testata());
    ASSERT_NO_FATAL_FAILURE(rifiuti());
    ASSERT_NO_FATAL_FAILURE(intermediazione());
    ASSERT_NO_FATAL_FAILURE(veicoli());
    ASSERT_NO_FATAL_FAILURE(imballaggi());
    ASSERT_NO_FATAL_FAILURE(raee());
    ASSERT_NO_FATAL_FAILURE(consegna());
    stampaConti();
}
} // namespace
