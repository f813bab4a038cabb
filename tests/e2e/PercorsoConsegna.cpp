// After the entry: the checks, the export to a submission file, the prints, and the import of the
// file into another database.
#include "Percorso.h"

#include "Globals.h"
#include "Importa.h"
#include "Verifica.h"
#include "expForm.h"
#include "listDic.h"
#include "mainForm.h"
#include "prnDich.h"
#include "slxButton.h"
#include "slxModule.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace percorso;

namespace {

// Reads the whole file as Latin-1 text. A file that cannot be opened gives an empty string and no
// failure here, so a check on the text has to notice it.
QString leggi(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Waits until a run of the checks has ended in its window.
bool fineVerifica(Verifica *v)
{
    // Both signs are needed: no run in progress, and button 1 showing "Chiudi" again. Events go on
    // being handled during the wait, and after 60 s the answer is false.
    return QTest::qWaitFor(
        [v]() {
            return !v->verificaInCorso() && captionText(v->slb(1)->Caption()) == QLatin1String("Chiudi");
        },
        60000);
}

QList<qint32> conteggi(Verifica *v)
{
    QList<qint32> out;
    for (int i = 1; i <= 4; ++i)
        out << v->slt(i)->Value().toLong();
    return out;
}

} // namespace

QList<qint32> Percorso::verifica()
{
    QList<qint32> out;
    // The handler is set before the menu item is triggered, because it is what works the window
    // once that opens. An ASSERT that fails inside it leaves only the handler: `out` then stays
    // empty if the counts were not reached.
    m_driver.on(QStringLiteral("Verifica"), [this, &out](QWidget *w) {
        auto *v = static_cast<Verifica *>(w);
        ASSERT_TRUE(v->optVer(1)->isEnabled());
        v->optVer(1)->click();
        v->slb(0)->Click();
        ASSERT_TRUE(fineVerifica(v));
        out = conteggi(v);
        m_report = leggi(Verifica::fileErrori());
        fotoDi(v, QStringLiteral("verifica"));
        v->slb(1)->Click();
    });
    frmMain->item(QStringLiteral("smu0"))->trigger();
    flushEvents();
    return out;
}

QString Percorso::esporta()
{
    // Nothing is put between the folder and "Esportazioni", so `folder()` has to end with a slash.
    const QString file = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(file);
    // the declaration from the list of declarations
    m_driver.on(QStringLiteral("listDic"), [this](QWidget *w) {
        auto *l = static_cast<listDic *>(w);
        ASSERT_EQ(l->lv()->topLevelItemCount(), 1);
        l->lv()->setCurrentItem(l->lv()->topLevelItem(0));
        l->tbb(0)->Click();
    });
    // the checks the export runs start by themselves
    m_driver.on(QStringLiteral("Verifica"), [this](QWidget *w) {
        auto *v = static_cast<Verifica *>(w);
        ASSERT_TRUE(fineVerifica(v));
        // `verifica()` only answers its counts. The caller must have stored them in `m_conteggi`
        // before exporting, or this comparison fails against an empty list.
        EXPECT_EQ(conteggi(v), m_conteggi);
        v->slb(1)->Click();
    });
    m_driver.on(QStringLiteral("expForm"), [](QWidget *w) {
        auto *f = static_cast<expForm *>(w);
        f->slb(2)->Click();
        EXPECT_EQ(f->slt(0)->Value().toString(), kRagSoc);
        f->slb(0)->Click();
        EXPECT_EQ(f->labDic(0)->text(), QStringLiteral("Una dichiarazione esportabile"));
        ASSERT_TRUE(f->slb(4)->Enabled());
        f->slb(4)->Click();
        EXPECT_TRUE(f->labStatus()->text().startsWith(QStringLiteral("Esportazione terminata.")))
            << f->labStatus()->text().toStdString();
        fotoDi(f, QStringLiteral("esportazione"));
        f->slb(5)->Click();
    });
    frmMain->item(QStringLiteral("sme2"))->trigger();
    flushEvents();
    return file;
}

QString Percorso::stampa(const QString &selezione)
{
    // The number of prints before this one tells a new PDF from those of earlier calls; when none
    // is added, the answer is an empty string.
    const qsizetype prima = m_pdf.size();
    m_driver.on(QStringLiteral("prnDich"), [&selezione](QWidget *w) {
        auto *p = static_cast<prnDich *>(w);
        EXPECT_EQ(p->slt(0)->Text(), kRagSoc);
        for (int i = 0; i < prnDich::kSezioni; ++i) {
            // `selezione` needs at least `kSezioni` characters. A '1' ticks the box at that
            // position and any other character clears it: "10…" ticks box 0 and clears box 1. Only
            // a wanted box has to be enabled.
            const bool voluta = selezione.at(i) == u'1';
            EXPECT_TRUE(!voluta || p->chk(i)->isEnabled()) << i;
            p->chk(i)->setChecked(voluta);
        }
        p->slb(1)->Click();
        p->unload(0);
    });
    frmMain->item(QStringLiteral("smp0"))->trigger();
    flushEvents();
    return m_pdf.size() > prima ? m_pdf.last() : QString();
}

void Percorso::importa(const QString &file)
{
    m_files.answer(file);
    m_driver.on(QStringLiteral("Importa"), [](QWidget *w) {
        auto *f = static_cast<Importa *>(w);
        f->slb(0)->Click();
        EXPECT_EQ(f->labVer()->text(), QString::fromUtf8("Il file selezionato è un'esportazione VEK."));
        // Box 1 counts one declaration once the file is chosen, box 2 one after the import has
        // run; both rest on a file that holds a single declaration.
        EXPECT_EQ(f->slt(1)->Value().toLong(), 1);
        ASSERT_TRUE(f->slb(1)->Enabled());
        f->slb(1)->Click();
        // The import may still be running when the click returns, so its result is read only after
        // `inCorso()` turns false, within 60 s.
        EXPECT_TRUE(QTest::qWaitFor([f]() { return !f->inCorso(); }, 60000));
        EXPECT_EQ(f->slt(2)->Value().toLong(), 1);
        fotoDi(f, QStringLiteral("importazione"));
        f->slb(2)->Click();
    });
    frmMain->item(QStringLiteral("smI0"))->trigger();
    flushEvents();
}
