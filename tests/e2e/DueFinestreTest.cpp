// Two copies of the program as an office runs them: two processes, each a real window on one X
// display with a window manager (scripts/e2e-shots.sh, on a screen wide enough for both side by side),
// each in a program folder of its own whose settings link the same year's database. The input is the
// X server's (xdotool), in the window of the copy that acts; the questions and refusals are the
// program's real message boxes. Offscreen these tests are skipped.
//  - the packaging card, which a declaration holds once, is made once when both windows enter it: the
//    second save says that the other window stored it and offers it, and No keeps the typed row;
//  - a quantity and its unit are one value: the unit changed in one window over the quantity the other
//    saved is refused in words that name the field, the typed unit kept;
//  - two exports at once: each file holds exactly what its own window's checks passed, less a
//    declaration saved in the other window since, which is named; each declaration is recorded once;
//    a file the other window is still writing is said as such and left to it;
//  - one row of the management module's operation grid changed in both windows: the second save is
//    refused in words that name the row, its typed value kept; changes to different rows are both kept;
//  - a click right after a dialog closed waits until the screen shows the button, not only until Qt
//    calls its window active: the closed dialog's frame may still stand over it.
#include "DueFinestre.h"

#include "RispostaVera.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The windows that process `pid` shows on this display.
QStringList finestreDi(qint64 pid)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(pid)});
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The program itself started in one development folder while a copy of it runs there but does not
// answer (stopped by SIGSTOP): the later start waits for its answer, then says in a window of its own
// that the program is already open, and ends with status 1 once the user has read it, never at once
// in silence. Once the running copy answers again, a later start brings it forward and ends with
// status 0, showing nothing.
TEST_F(DueFinestre, ALaterStartBesideAStoppedCopySaysSoAndEndsWithStatusOne)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    // the development folder, the user's own, as a user who works there has it
    ASSERT_TRUE(QDir(casa.path()).mkdir(QStringLiteral("Vek2015")));
    ASSERT_TRUE(QFile::setPermissions(casa.path() + QStringLiteral("/Vek2015"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const auto avviaCopia = [&](QProcess &p) {
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Vek2015"),
                {QStringLiteral("Sviluppo")});
        EXPECT_TRUE(p.waitForStarted(10000));
    };
    QProcess prima;
    avviaCopia(prima);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !finestreDi(prima.processId()).isEmpty(); }, 60000));
    ASSERT_EQ(::kill(pid_t(prima.processId()), SIGSTOP), 0);
    {
        QProcess dopo;
        avviaCopia(dopo);
        // it waits for the running copy's answer, then says so: never an end in silence
        EXPECT_FALSE(dopo.waitForFinished(2000)) << dopo.exitCode();
        QStringList finestre;
        EXPECT_TRUE(QTest::qWaitFor(
            [&]() {
                return !(finestre = finestreDi(dopo.processId())).isEmpty() ||
                       dopo.state() == QProcess::NotRunning;
            },
            60000));
        ASSERT_EQ(dopo.state(), QProcess::Running) << "ended with status " << dopo.exitCode();
        ASSERT_FALSE(finestre.isEmpty());
        schermoIntero(QStringLiteral("avvio-copia-ferma"));
        // the user reads it and answers with Return
        for (const QStringList &a :
             {QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), finestre.last()},
              QStringList{QStringLiteral("key"), QStringLiteral("Return")}}) {
            QProcess x;
            x.start(QStringLiteral("xdotool"), a);
            EXPECT_TRUE(x.waitForFinished(10000));
        }
        EXPECT_TRUE(dopo.waitForFinished(30000));
        EXPECT_EQ(dopo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(dopo.exitCode(), 1);
    }
    ASSERT_EQ(::kill(pid_t(prima.processId()), SIGCONT), 0);
    {
        QProcess dopo;
        avviaCopia(dopo);
        EXPECT_TRUE(dopo.waitForFinished(60000));
        EXPECT_EQ(dopo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(dopo.exitCode(), 0);
    }
    prima.terminate();
    if (!prima.waitForFinished(20000)) {
        prima.kill();
        prima.waitForFinished(5000);
    }
}

void DueFinestre::avviaAltraCopia()
{
    qint32 saID = 0;
    {
        Connection cnn;
        cnn.open(SecondaCopia::archivio(), Connection::Mode::ReadOnly);
        Recordset rs;
        rs.open(QStringLiteral("SELECT MAX(saID) FROM SezAnag"), cnn);
        saID = rs.field(0).toLong();
    }
    m_app.linkDatabases(SecondaCopia::archivio(), QString(), "Sa1ID=" + QByteArray::number(saID) + "\r\n");
    ASSERT_TRUE(m_app.start());
    ASSERT_EQ(vek->Sa1ID, saID);
    colloca(kLarghezzaFinestra + 20);
    davanti();
}

void DueFinestre::altraCopia()
{
    ASSERT_NO_FATAL_FAILURE(avviaAltraCopia());
    SecondaCopia::servi([this](const QString &comando) -> QString {
        const QStringList p = comando.split(u' ');
        davanti();
        if (p[0] == QLatin1String("imballaggi") && p.size() == 3) {
            auto *c = menu<SezImb>("sms10");
            if (!c)
                return QStringLiteral("scheda non aperta");
            rigaImballaggio(c, p[1], p[2]);
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("rifiuto") && p.size() == 2) {
            auto *c = menu<SezRif>("smRIF");
            if (!c || c->idCorrente() == 0)
                return QStringLiteral("scheda non aperta");
            scrivi(c->slt(2), p[1]);
            return c->slt(2)->Value().toString();
        }
        if (p[0] == QLatin1String("salva")) {
            CardForm *c = carta();
            return c && salvaConClic(c) ? QStringLiteral("salvato") : QStringLiteral("non salvato");
        }
        if (p[0] == QLatin1String("foto") && p.size() == 2) {
            CardForm *c = carta();
            sulloSchermo(c ? static_cast<QWidget *>(c) : frmMain, QStringLiteral("b-") + p[1]);
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("mg")) {
            if (!menu<SezRif>("smRIF"))
                return QStringLiteral("scheda non aperta");
            MG_SP *m = moduloMGSalvato();
            return m ? QStringLiteral("ok") : QStringLiteral("modulo non aperto");
        }
        if (p[0] == QLatin1String("mg-cella") && p.size() == 4) {
            auto *m = ultima<MG_SP>();
            if (!m)
                return QStringLiteral("modulo non aperto");
            operazioneMG(m, p[1], p[2].toInt(), p[3]);
            return rigaMG(m, p[1]);
        }
        if (p[0] == QLatin1String("mg-riga") && p.size() == 2) {
            auto *m = ultima<MG_SP>();
            return m ? rigaMG(m, p[1]) : QStringLiteral("modulo non aperto");
        }
        if (p[0] == QLatin1String("mg-chiudi")) {
            // the module closed with its "Chiudi", its changes not saved, then its card
            QPointer<MG_SP> m = ultima<MG_SP>();
            QPointer<SezRif> c = aperta<SezRif>("SezRif");
            if (!m || !c)
                return QStringLiteral("modulo non aperto");
            {
                RispostaVera box(QStringLiteral("salva"), QStringLiteral("No"), QString(),
                                 QStringLiteral("b-mg-chiudi"));
                premi(m->pulsanteChiudi());
                EXPECT_TRUE(QTest::qWaitFor([m]() { return !m; }, 5000));
            }
            EXPECT_TRUE(QTest::qWaitFor([c]() { return c && c->isEnabled(); }, 5000));
            // the card as the screen shows it again, then its "Chiudi"
            sulloSchermo(c, QStringLiteral("b-mg-scheda"));
            premi(c->slb(2));
            // a closed window goes once deleted, which qWait lets happen
            for (int i = 0; i < 50 && c; ++i)
                QTest::qWait(100);
            return c ? QStringLiteral("aperta") : QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("mg-salva")) {
            auto *m = ultima<MG_SP>();
            if (!m)
                return QStringLiteral("modulo non aperto");
            RispostaVera box(QStringLiteral("ha modificato questo modulo"), QString(),
                             QStringLiteral("Return"), QStringLiteral("b-mg-scontro"));
            if (salvaConClic(m))
                return QStringLiteral("salvato");
            return QStringLiteral("rifiutato | ") + box.titolo() + QStringLiteral(" | ") +
                   QString(box.testo()).replace(u'\r', u' ').replace(u'\n', u' ');
        }
        if (p[0] == QLatin1String("esportazione")) {
            // the export dialog stays open, serving the commands of the test, until "chiudi"
            m_driver.on(QStringLiteral("expForm"), [this](QWidget *w) {
                auto *f = static_cast<expForm *>(w);
                SecondaCopia::servi([this, f](const QString &c) { return comandoEsportazione(f, c); },
                                    QStringLiteral("aperta"), QStringLiteral("chiudi"));
                const bool passo2 = f->slFrame(1)->isVisible();
                porta(f->slFrame(passo2 ? 1 : 0));
                const QPointer<expForm> finestra(f);
                premi(f->slb(passo2 ? expForm::ChiudiEstrazione : expForm::Chiudi));
                EXPECT_TRUE(
                    QTest::qWaitFor([finestra]() { return !finestra || !finestra->isVisible(); }, 5000));
            });
            frmMain->item(QStringLiteral("sme2"))->trigger();
            flushEvents();
            return QStringLiteral("chiusa");
        }
        if (p[0] == QLatin1String("chiudi")) {
            if (CardForm *c = carta(); c && c->pulsanteSalva())
                c->pulsanteSalva()->setEnabled(false); // closed without saving
            apriFinestra(100);
            return QStringLiteral("ok");
        }
        return QStringLiteral("comando sconosciuto");
    });
    apriFinestra(100);
}

QString DueFinestre::comandoEsportazione(expForm *f, const QString &comando)
{
    const QStringList p = comando.split(u' ');
    porta(f->slFrame(f->slFrame(1)->isVisible() ? 1 : 0));
    if (p[0] == QLatin1String("provincia") && p.size() == 2)
        return sceltaProvincia(f, p[1]);
    if (p[0] == QLatin1String("procedi"))
        return procedi(f, QStringLiteral("b-verifica"));
    if (p[0] == QLatin1String("torna")) {
        premi(f->slb(expForm::TornaASelezione));
        return QTest::qWaitFor([f]() { return f->slFrame(0)->isVisible(); }, 3000) ? QStringLiteral("ok")
                                                                                   : QString();
    }
    if (p[0] == QLatin1String("estrai") && p.size() == 2)
        return estrai(f, p[1]);
    if (p[0] == QLatin1String("estrai-tenuto") && p.size() == 2) {
        // the export held after its first declaration, while the test goes on: the file is being
        // written, its lock held, until "continua"
        bool tenuto = false;
        QTimer tieni;
        tieni.setInterval(0);
        QObject::connect(&tieni, &QTimer::timeout, [&]() {
            if (!f->inCorso())
                return;
            tieni.stop();
            tenuto = true;
            sulloSchermo(f, QStringLiteral("b-esportazione-in-corso"));
            SecondaCopia::servi([](const QString &) { return QStringLiteral("comando sconosciuto"); },
                                QStringLiteral("in corso"), QStringLiteral("continua"));
        });
        tieni.start();
        const QString esito = estrai(f, p[1]);
        return tenuto ? esito : QStringLiteral("non tenuto: ") + esito;
    }
    if (p[0] == QLatin1String("foto") && p.size() == 2) {
        sulloSchermo(f, QStringLiteral("b-") + p[1]);
        return QStringLiteral("ok");
    }
    return QStringLiteral("comando sconosciuto");
}

TEST_F(DueFinestre, ACardMadeOnceAndAQuantityWithItsUnit)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopia();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    // a waste card of 50 t produced, stored before the other copy starts
    {
        auto *c = menu<SezRif>("smRIF");
        ASSERT_TRUE(c);
        EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170405")));
        c->chk(1)->click();
        EXPECT_TRUE(digita(c->slt(2), QStringLiteral("50")));
        c->kgt(0)->setFocus();
        QApplication::processEvents();
        QTest::keyClick(c->kgt(0)->innerList(), Qt::Key_Down);
        esci(c->kgt(0));
        salva(c);
        apriFinestra(100);
        flushEvents();
    }
    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();

    // the packaging card, new in both windows: each enters a row, the other saves first
    davanti();
    auto *imb = menu<SezImb>("sms10");
    ASSERT_TRUE(imb);
    EXPECT_EQ(b.comando(QStringLiteral("imballaggi 150101 300")), QStringLiteral("ok"));
    davanti();
    ASSERT_NO_FATAL_FAILURE(rigaImballaggio(imb, QStringLiteral("150102"), QStringLiteral("200")));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_EQ(b.comando(QStringLiteral("foto imballaggi-salvata")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-imballaggi"));
    davanti();
    {
        RispostaVera box(QStringLiteral("ha già inserito la scheda"), QStringLiteral("No"), QString(),
                         QStringLiteral("a-imballaggi-gia-presente"));
        EXPECT_FALSE(salvaConClic(imb));
        EXPECT_TRUE(
            box.testo().contains(QStringLiteral("Vuoi aprire la scheda salvata dall'altra finestra?")))
            << box.testo().toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezImb")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecImb")), 1);
    EXPECT_TRUE(imb->pulsanteSalva()->Enabled());
    sulloSchermo(imb, QStringLiteral("a-imballaggi-rifiutata"));
    imb->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
    EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("ok"));
    davanti();

    // the waste card in both windows: the other stores 60 (tonnes, as it shows), this one then makes the
    // 50 t it shows kilograms
    auto *rif = menu<SezRif>("smRIF");
    ASSERT_TRUE(rif);
    ASSERT_GT(rif->idCorrente(), 0);
    EXPECT_EQ(b.comando(QStringLiteral("rifiuto 60")), QStringLiteral("60"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_EQ(b.comando(QStringLiteral("foto rifiuto-salvata")), QStringLiteral("ok"));
    davanti();
    clicca(rif->slt(2), rif->slt(2)->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([rif]() { return haFuoco(rif->slt(2)); }, 3000));
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    EXPECT_TRUE(QTest::qWaitFor([rif]() { return rif->kgt(0)->Value() == 1; }, 3000));
    schermoIntero(QStringLiteral("due-finestre-rifiuto"));
    {
        RispostaVera box(QStringLiteral("ha modificato questa scheda"), QString(), QStringLiteral("Return"),
                         QStringLiteral("a-rifiuto-scontro"));
        EXPECT_FALSE(salvaConClic(rif));
        EXPECT_EQ(box.titolo(), QStringLiteral("Errore codice: 80040E38"));
        EXPECT_TRUE(box.testo().contains(QStringLiteral("campo \"Rifiuto prodotto nell'Unità Locale\"")))
            << box.testo().toStdString();
    }
    Recordset rs;
    rs.open(QStringLiteral("SELECT qtaProd, umiProd FROM SezRif"), db->vekCnn);
    EXPECT_EQ(rs.field(0).toDouble(), 60.0);
    EXPECT_EQ(rs.field(1).toLong(), 2);
    EXPECT_EQ(rif->kgt(0)->Value(), 1); // the unit typed stays on the screen
    sulloSchermo(rif, QStringLiteral("a-rifiuto-rifiutata"));
    rif->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

namespace {

// The exported declarations' stamps and the history of exports, as one text each.
QString stampi()
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT saID, ExpID FROM SezAnag ORDER BY saID"), db->vekCnn);
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(0).toString() + u':' + rs.field(1).toString();
    return out.join(u' ');
}
QString storico()
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT expID, expSaID, expProv, expDic FROM expTab ORDER BY expID"), db->vekCnn);
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << QStringLiteral("%1:%2/%3/%4")
                   .arg(rs.field(0).toLong())
                   .arg(rs.field(1).toLong())
                   .arg(rs.field(2).toLong())
                   .arg(rs.field(3).toLong());
    return out.join(u' ');
}

} // namespace

// Five declarations in the shared database, three of the province of Chieti (this window's own and
// two more), two of Pescara. The other window checks those of Chieti; this one saves its own card SA1
// meanwhile and exports one of Pescara; then the other extracts: each file holds exactly what its own
// checks passed, less the declaration changed since, which is named; each declaration is recorded
// once. Then both extract into one file at once: the one that comes second is told that the file is
// being written and touches nothing, the first ends its file whole.
TEST_F(DueFinestre, TwoExportsEachWriteWhatTheirOwnChecksPassed)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopia();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    ASSERT_NO_FATAL_FAILURE(schedaRifiutoCheLaVerificaPassa());
    const qint32 d1 = m_saID;
    const QString cf[6] = {QString(),
                           kDitta,
                           partitaIva("0255555555"),
                           partitaIva("0266666666"),
                           partitaIva("0277777777"),
                           partitaIva("0288888888")};
    const QString nomi[6] = {QString(),
                             kRagSoc,
                             QStringLiteral("FERRO TEATINO SRL"),
                             QStringLiteral("METALLI DEL SANGRO SRL"),
                             QStringLiteral("RECUPERI PESCARESI SRL"),
                             QStringLiteral("ROTTAMI DEL PORTO SRL")};
    const qint32 d2 = copiaDichiarazione(d1, cf[2], nomi[2], QStringLiteral("Lanciano"));
    const qint32 d3 = copiaDichiarazione(d1, cf[3], nomi[3], QStringLiteral("Ortona"));
    const qint32 d4 = copiaDichiarazione(d1, cf[4], nomi[4], QStringLiteral("Pescara"));
    const qint32 d5 = copiaDichiarazione(d1, cf[5], nomi[5], QStringLiteral("Montesilvano"));
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), 5);
    const QString cartella = m_app.folder() + QStringLiteral("Invii/");
    ASSERT_TRUE(QDir().mkpath(cartella));

    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    // the other window checks the declarations of Chieti
    verificaChieti(b, QStringLiteral("3 dichiarazioni esportabili"));
    EXPECT_EQ(b.comando(QStringLiteral("foto chieti-verificate")), QStringLiteral("ok"));

    // this window saves its own declaration's card SA1 meanwhile, then exports one of Pescara
    ASSERT_NO_FATAL_FAILURE(salvaSA1Davanti());
    davanti();
    const QString fileA = cartella + QStringLiteral("pescara.000");
    EXPECT_TRUE(esportaUna(nomi[4], fileA, QStringLiteral("pescara-esportata"))
                    .startsWith(QStringLiteral(
                        "Esportazione terminata. Le dichiarazioni sono state esportate nel file:")));
    EXPECT_EQ(dichiarazioniNelFile(fileA), QStringList{cf[4]});

    // the other window extracts what its checks passed, less the declaration saved since
    const QString fileB = cartella + QStringLiteral("chieti.000");
    const QString esitoB = b.comando(QStringLiteral("estrai ") + fileB);
    EXPECT_TRUE(esitoB.startsWith(QStringLiteral("Esportazione terminata."))) << esitoB.toStdString();
    EXPECT_TRUE(
        esitoB.contains(QStringLiteral(" | Non esportate perché modificate dopo la verifica da un'altra "
                                       "finestra del programma (o da un altro utente): ") +
                        kRagSoc + QStringLiteral(" (codice fiscale ") + kDitta +
                        QStringLiteral("). Ripetere la verifica per esportarle.")))
        << esitoB.toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("foto chieti-esportata")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-chieti-esportata"));
    EXPECT_EQ(dichiarazioniNelFile(fileB), (QStringList{cf[2], cf[3]}));
    // each declaration recorded once, by the export that wrote it
    Recordset rs;
    rs.open(QStringLiteral("SELECT expID FROM expTab ORDER BY expID"), db->vekCnn);
    ASSERT_EQ(rs.recordCount(), 2);
    const qint32 expA = rs.field(0).toLong();
    rs.moveNext();
    const qint32 expB = rs.field(0).toLong();
    Recordset prov;
    prov.open(QStringLiteral(
                  "SELECT prvCCIAA FROM Province WHERE PrvSigla = 'CH' OR PrvSigla = 'PE' ORDER BY PrvSigla"),
              db->vekCnn);
    const qint32 cciaaCH = prov.field(0).toLong();
    prov.moveNext();
    const qint32 cciaaPE = prov.field(0).toLong();
    EXPECT_EQ(storico(), QStringLiteral("%1:%2/0/1 %3:0/%4/2").arg(expA).arg(d4).arg(expB).arg(cciaaCH));
    EXPECT_EQ(stampi(), QStringLiteral("%1:0 %2:%6 %3:%6 %4:%7 %5:0")
                            .arg(d1)
                            .arg(d2)
                            .arg(d3)
                            .arg(d4)
                            .arg(d5)
                            .arg(expB)
                            .arg(expA));

    // both windows into one file at once: the other window's export held halfway, this one's refused
    EXPECT_EQ(b.comando(QStringLiteral("torna")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("provincia pe")), QStringLiteral("Pescara"));
    EXPECT_EQ(b.comando(QStringLiteral("procedi")), QStringLiteral("Una dichiarazione esportabile"));
    const QString fileC = cartella + QStringLiteral("Vek2014.000");
    ASSERT_EQ(b.comando(QStringLiteral("estrai-tenuto ") + fileC), QStringLiteral("in corso"));
    davanti();
    EXPECT_EQ(esportaUna(kRagSoc, fileC, QStringLiteral("stesso-file")),
              QStringLiteral("Esportazione non eseguita. | Il file ") + QDir::toNativeSeparators(fileC) +
                  QStringLiteral(" è in scrittura da un'altra finestra del programma (o da un altro utente): "
                                 "attendere la fine di quell'esportazione o scegliere un altro nome."));
    EXPECT_FALSE(QFile::exists(fileC));
    const QString esitoC = b.comando(QStringLiteral("continua"));
    EXPECT_TRUE(esitoC.startsWith(QStringLiteral("Esportazione terminata."))) << esitoC.toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("foto pescara-esportata")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-stesso-file-finito"));
    EXPECT_EQ(dichiarazioniNelFile(fileC), QStringList{cf[5]});
    EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("chiusa"));
    rs.open(QStringLiteral("SELECT MAX(expID) FROM expTab"), db->vekCnn);
    const qint32 expC = rs.field(0).toLong();
    EXPECT_EQ(storico(), QStringLiteral("%1:%2/0/1 %3:0/%4/2 %5:0/%6/1")
                             .arg(expA)
                             .arg(d4)
                             .arg(expB)
                             .arg(cciaaCH)
                             .arg(expC)
                             .arg(cciaaPE));
    EXPECT_EQ(stampi(), QStringLiteral("%1:0 %2:%6 %3:%6 %4:%7 %5:%8")
                            .arg(d1)
                            .arg(d2)
                            .arg(d3)
                            .arg(d4)
                            .arg(d5)
                            .arg(expB)
                            .arg(expA)
                            .arg(expC));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

// The other window checks four declarations of Chieti; meanwhile this window saves one (its card SA1),
// exports another alone and deletes a third. The other window's file holds the fourth alone, and each
// declaration left out is said with what befell it: exported meanwhile, with the moment of the file that
// holds it; deleted meanwhile; changed meanwhile.
TEST_F(DueFinestre, EachDeclarationLeftOutOfAnExportIsSaidWithItsCause)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopia();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    ASSERT_NO_FATAL_FAILURE(schedaRifiutoCheLaVerificaPassa());
    const qint32 d1 = m_saID;
    const QString cf2 = partitaIva("0255555555"), cf3 = partitaIva("0266666666"),
                  cf4 = partitaIva("0277777777");
    const QString esportata = QStringLiteral("FERRO TEATINO SRL"),
                  eliminata = QStringLiteral("METALLI DEL SANGRO SRL");
    copiaDichiarazione(d1, cf2, esportata, QStringLiteral("Lanciano"));
    const qint32 d3 = copiaDichiarazione(d1, cf3, eliminata, QStringLiteral("Ortona"));
    copiaDichiarazione(d1, cf4, QStringLiteral("RECUPERI VASTESI SRL"), QStringLiteral("Vasto"));
    const QString cartella = m_app.folder() + QStringLiteral("Invii/");
    ASSERT_TRUE(QDir().mkpath(cartella));

    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    verificaChieti(b, QStringLiteral("4 dichiarazioni esportabili"));

    // this window saves its own card SA1, exports one declaration alone and deletes another
    ASSERT_NO_FATAL_FAILURE(salvaSA1Davanti());
    davanti();
    const QString fileA = cartella + QStringLiteral("lanciano.000");
    EXPECT_TRUE(esportaUna(esportata, fileA, QStringLiteral("lanciano-esportata"))
                    .startsWith(QStringLiteral("Esportazione terminata.")));
    Recordset rs;
    rs.open(QStringLiteral("SELECT expData FROM expTab"), db->vekCnn);
    ASSERT_EQ(rs.recordCount(), 1);
    const QDateTime momento = rs.field(0).toDate();
    db->vekCnn.execute(QStringLiteral("DELETE FROM SezAnag WHERE saID = ?"), {Value(d3)});

    // the other window extracts: the fourth alone, each one left out said with its cause
    const QString fileB = cartella + QStringLiteral("chieti.000");
    const QString esitoB = b.comando(QStringLiteral("estrai ") + fileB);
    const QString altra =
        QStringLiteral(" dopo la verifica da un'altra finestra del programma (o da un altro utente): ");
    EXPECT_EQ(esitoB,
              QStringLiteral("Esportazione terminata. Le dichiarazioni sono state esportate nel file: | ") +
                  QDir::toNativeSeparators(fileB) + QStringLiteral(" | Non esportate perché esportate") +
                  altra + esportata + QStringLiteral(" (codice fiscale ") + cf2 +
                  QStringLiteral(") nel file esportato il ") +
                  momento.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" alle ") +
                  momento.toString(QStringLiteral("HH:mm:ss")) +
                  QStringLiteral(". Il file è nella lista delle esportazioni effettuate. | Non esportate "
                                 "perché eliminate") +
                  altra + eliminata + QStringLiteral(" (codice fiscale ") + cf3 +
                  QStringLiteral("). | Non esportate perché modificate") + altra + kRagSoc +
                  QStringLiteral(" (codice fiscale ") + kDitta +
                  QStringLiteral("). Ripetere la verifica per esportarle."));
    EXPECT_EQ(b.comando(QStringLiteral("foto chieti-escluse-per-causa")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-escluse-per-causa"));
    EXPECT_EQ(dichiarazioniNelFile(fileA), QStringList{cf2});
    EXPECT_EQ(dichiarazioniNelFile(fileB), QStringList{cf4});
    EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("chiusa"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

// One module MG of one waste card open in both windows, its recovery operations R3 50 t and R4 10 t.
// The other window types 55 into R3 (meaning tonnes), this one makes R3's unit Kg and saves first:
// the other's save is refused in words that name the row, its 55 stays on the screen, the row keeps
// this one's 50 Kg. Then each window changes a row of its own: both are kept, and the window that saves
// second shows the other's row as stored.
TEST_F(DueFinestre, AClashOnAGridRowIsNamedAndChangesToOtherRowsAreKept)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopia();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    {
        auto *c = menu<SezRif>("smRIF");
        ASSERT_TRUE(c);
        EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170405")));
        c->chk(1)->click();
        EXPECT_TRUE(digita(c->slt(2), QStringLiteral("60")));
        salva(c);
    }
    davanti();
    MG_SP *a = nullptr;
    {
        auto *c = aperta<SezRif>("SezRif");
        ASSERT_TRUE(c);
        premi(c->slb(6));
        ASSERT_TRUE(QTest::qWaitFor([]() { return ultima<MG_SP>() != nullptr; }, 5000));
        a = ultima<MG_SP>();
        a->Impianto()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(a->Impianto(), Qt::Key_Home);
        for (int i = 0; i < a->Impianto()->findData(7); ++i)
            QTest::keyClick(a->Impianto(), Qt::Key_Down);
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R3"), 2, QStringLiteral("50")));
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R3"), 3, QStringLiteral("t")));
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R4"), 2, QStringLiteral("10")));
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R4"), 3, QStringLiteral("t")));
        EXPECT_TRUE(salvaConClic(a));
        ASSERT_GT(a->idModulo, 0);
    }
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("50 2"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R4")), QStringLiteral("10 2"));

    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    ASSERT_EQ(b.comando(QStringLiteral("mg")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R3")), QStringLiteral("50,000 t"));

    // one row in both windows: a quantity in the other, the unit here, saved here first
    EXPECT_EQ(b.comando(QStringLiteral("mg-cella R3 2 55")), QStringLiteral("55,000 t"));
    davanti();
    ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R3"), 3, QStringLiteral("k")));
    EXPECT_EQ(rigaMG(a, QStringLiteral("R3")), QStringLiteral("50,000 Kg"));
    EXPECT_TRUE(salvaConClic(a));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("50 1"));
    schermoIntero(QStringLiteral("due-finestre-mg-prima"));
    const QString esito = b.comando(QStringLiteral("mg-salva"));
    EXPECT_TRUE(esito.startsWith(QStringLiteral("rifiutato | Errore codice: 80040E38 | ")))
        << esito.toStdString();
    EXPECT_TRUE(esito.contains(QStringLiteral("ha modificato questo modulo dopo che è stato aperto")))
        << esito.toStdString();
    EXPECT_TRUE(esito.contains(QStringLiteral("riga dell'operazione R3"))) << esito.toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R3")), QStringLiteral("55,000 t")); // the typed value stays
    EXPECT_EQ(b.comando(QStringLiteral("foto mg-rifiutato")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-mg-scontro"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("50 1"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R4")), QStringLiteral("10 2"));

    // each window a row of its own: both kept
    EXPECT_EQ(b.comando(QStringLiteral("mg-chiudi")), QStringLiteral("ok"));
    ASSERT_EQ(b.comando(QStringLiteral("mg")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R3")), QStringLiteral("50,000 Kg"));
    davanti();
    ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R4"), 2, QStringLiteral("12")));
    EXPECT_EQ(b.comando(QStringLiteral("mg-cella R3 2 60")), QStringLiteral("60,000 Kg"));
    davanti();
    EXPECT_TRUE(salvaConClic(a));
    EXPECT_EQ(b.comando(QStringLiteral("mg-salva")), QStringLiteral("salvato"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("60 1"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R4")), QStringLiteral("12 2"));
    // the window that saved second shows the other's row as stored
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R4")), QStringLiteral("12,000 t"));
    EXPECT_EQ(b.comando(QStringLiteral("foto mg-salvato")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-mg-righe-diverse"));
    EXPECT_EQ(b.comando(QStringLiteral("mg-chiudi")), QStringLiteral("ok"));
    a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

// A click right after a dialog closed, on a busy desktop: the list of declarations closes while the
// window manager is held still, so that its frame stays on the screen over "Procedi" for a while (Qt
// may call the export dialog active already). "Procedi" is clicked once the screen shows it, and its
// checks run: the click is not lost on the frame.
TEST_F(DueFinestre, AClickAfterADialogClosedWaitsForItsFrameToGo)
{
    if (!SecondaCopia::archivio().isEmpty())
        return; // one window is enough here
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    GestoreTenuto gestore;
    ASSERT_TRUE(gestore.trovato()) << "no window manager on this display";
    QObject tempo; // its timer goes with it, before the window manager's hold
    QString esito;
    m_driver.on(QStringLiteral("expForm"), [&](QWidget *w) {
        auto *f = static_cast<expForm *>(w);
        sceltaDichiarazione(f, kRagSoc, [&gestore, &tempo]() {
            gestore.tieni();
            QTimer::singleShot(1500, &tempo, [&gestore]() { gestore.lascia(); });
        });
        esito = procedi(f, QStringLiteral("a-verifica-gestore-tenuto"));
        schermoIntero(QStringLiteral("gestore-tenuto-passo-2"));
        const QPointer<expForm> finestra(f);
        premi(f->slb(expForm::ChiudiEstrazione));
        EXPECT_TRUE(QTest::qWaitFor([finestra]() { return !finestra || !finestra->isVisible(); }, 5000));
    });
    frmMain->item(QStringLiteral("sme2"))->trigger();
    flushEvents();
    gestore.lascia();
    EXPECT_TRUE(esito.endsWith(QStringLiteral("esportabile")) ||
                esito.endsWith(QStringLiteral("esportabili")))
        << esito.toStdString();
}
