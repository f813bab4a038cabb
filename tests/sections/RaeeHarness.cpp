/*
 * Starts the program on a copy of the "raee" database, opens one of the two RAEE cards through the
 * normal window switching, and reads back the stored waste rows and modules as short strings. The
 * readers query the database, not the card, so they show what has been saved.
 */
#include "RaeeHarness.h"

#include "FormRegistry.h"
#include "MG_Sezione.h"
#include "Recordset.h"
#include "ModuloRT.h"
#include "RegistraListe.h"
#include "RegistraModuliDR.h"
#include "RegistraRaee.h"
#include "SchedaRaee.h"
#include "TE_Sezione.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "Globals.h"
#include "mainForm.h"

#include <QApplication>
#include <QTest>

// The id and the name must denote the same window, as in the pairs 9 with raee_TRA and 10 with
// raee_CR. The result is null if the program does not start, its window does not become active or
// the window shown is no SchedaRaee, so callers have to check it.
SchedaRaee *RaeeTest::apri(qint32 saID, qint32 id, const char *name)
{
    m_app.linkDatabases(m_app.copyDb(QStringLiteral("raee")), QString(),
                        QStringLiteral("Sa1ID=%1\r\n").arg(saID).toLatin1());
    if (!m_app.start())
        return nullptr;
    registraListe();
    registraSchedeRaee();
    registraModuliRT();
    registraModuliDR();
    registraModuliTE();
    registraModuliMG();
    frmMain->resize(1100, 800);
    QApplication::setActiveWindow(frmMain);
    if (!QTest::qWaitForWindowActive(frmMain))
        return nullptr;
    flushEvents();
    EXPECT_TRUE(apriFinestra(id));
    auto *c = dynamic_cast<SchedaRaee *>(mostraFinestra(QString::fromLatin1(name)));
    flushEvents();
    return c;
}

SchedaRaee *RaeeTest::apriTra(qint32 saID)
{
    return apri(saID, 9, "raee_TRA");
}

SchedaRaee *RaeeTest::apriCr(qint32 saID)
{
    return apri(saID, 10, "raee_CR");
}

// Rows come in rsrID order, not by position. Position 1, code 200123, quantity 5 and unit 2 give
// "1:200123:5:2".
QStringList RaeeTest::righe(qint32 srID)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM RecRaee WHERE srID = ? ORDER BY rsrID"), db->vekCnn,
            Recordset::LockType::ReadOnly, {Value(srID)});
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(rs.field(QStringLiteral("Posizione")).toLong())
                   .arg(rs.field(QStringLiteral("rifCod")).toString())
                   .arg(rs.field(QStringLiteral("qta")).toDouble())
                   .arg(rs.field(QStringLiteral("Umi")).toLong());
    return out;
}

QStringList RaeeTest::moduli(qint32 srID)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT rifCod FROM ModRaee WHERE srID = ? ORDER BY msrID"), db->vekCnn,
            Recordset::LockType::ReadOnly, {Value(srID)});
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(0).toString();
    return out;
}
