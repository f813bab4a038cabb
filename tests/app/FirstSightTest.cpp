// What a new user meets: the splash window with its border, centred in the workspace; Qt's own texts
// in Italian; the file dialog's filters; a settings file that cannot be written.
#include "AppHarness.h"
#include "FileDialogs.h"
#include "FormBase.h"
#include "Globals.h"
#include "Logo.h"
#include "SystemColors.h"
#include "TestPaths.h"
#include "Twips.h"
#include "VekApplication.h"
#include "mainForm.h"
#include "vekClass.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Finds the open splash window by form name. The result is null when no such form exists or it is
// of another class, so the tests assert on it before they use it.
Logo *splash()
{
    return dynamic_cast<Logo *>(FormBase::find(QStringLiteral("Logo")));
}

// Compares the MDI subwindow's place with the centre of the area's viewport, the space its
// position is measured in. With an area 700 wide and a subwindow 466 wide, x must be (700 - 466) /
// 2 = 117. The ASSERT leaves only this helper, not the calling test.
void expectCentred(const char *when)
{
    // Adds the caller's words to any failure below, so that the three calls in one test can be
    // told apart.
    SCOPED_TRACE(when);
    auto *sub = qobject_cast<QMdiSubWindow *>(splash()->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QSize area = frmMain->mdiArea()->viewport()->size();
    EXPECT_EQ(sub->pos(), QPoint((area.width() - sub->width()) / 2, (area.height() - sub->height()) / 2));
}

TEST(Splash, HasItsBorderAroundTheClientArea)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")));
    ASSERT_TRUE(app.start());
    flushEvents();
    Logo *logo = splash();
    ASSERT_NE(logo, nullptr);
    // The client size is given in twips: at 15 twips per pixel it is 464 by 283.
    const QSize client(6960 / twips::perPixelX(), 4245 / twips::perPixelY());
    // The border is one pixel on each side, which adds two to the width and two to the height.
    EXPECT_EQ(logo->size(), client + QSize(2, 2));
    const QImage img = logo->grab().toImage();
    const QColor frame = syscolor::systemColor(syscolor::WindowFrame);
    // A corner belongs to two edges, so the two opposite corners already touch all four; the other
    // two points lie along the left and the bottom edge.
    for (const QPoint &p : {QPoint(0, 0), QPoint(img.width() - 1, img.height() - 1), QPoint(0, 150),
                            QPoint(img.width() / 2, img.height() - 1)})
        EXPECT_EQ(img.pixelColor(p), frame) << p.x() << "," << p.y();
    // the client area is white where no label or picture lies
    EXPECT_EQ(img.pixelColor(2, 150), QColor(Qt::white));
    // The border lies at width - 1 and the client area ends at width - 2, so this point is one
    // pixel inside it.
    EXPECT_EQ(img.pixelColor(img.width() - 3, img.height() - 3), QColor(Qt::white));
}

TEST(Splash, StaysCentredWhenTheWorkspaceIsSizedAfterItShows)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")));
    ASSERT_TRUE(app.start());
    flushEvents();
    // expectCentred dereferences the splash window without a check of its own, so its existence is
    // settled here.
    ASSERT_NE(splash(), nullptr);
    expectCentred("at start-up");
    // a window manager gives the main window its final size after it has shown
    frmMain->showNormal();
    frmMain->resize(700, 520);
    // Pending events must run before the position is read, or the check could see the place from
    // before the resize.
    flushEvents();
    expectCentred("after the window manager");
    // a workspace smaller than the splash window: negative places, still centred
    frmMain->resize(300, 200);
    flushEvents();
    expectCentred("in a small workspace");
    // Proves that the workspace really became narrower than the splash window; without it the
    // centring check could pass on an ordinary positive place.
    EXPECT_LT(splash()->parentWidget()->x(), 0);
}

} // namespace

namespace {

// Creates the folder for the saved pictures, parents included, and returns it with a closing slash
// so that callers can append a bare file name.
QString renderDir()
{
    QDir().mkpath(testPaths::build(QStringLiteral("app-renders")));
    return testPaths::build(QStringLiteral("app-renders/"));
}

TEST(QtTexts, EditBoxMenuIsItalian)
{
    // The translations must be in place before the menu is created, because the menu takes its
    // texts at that moment.
    ASSERT_TRUE(VekApplication::installItalianQtTexts()) << "Qt's Italian translations are not installed";
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("ROMA"));
    edit.selectAll();
    // Qt hands ownership of this menu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // Separators carry no text and are skipped. Qt puts the shortcut after a tab in the text, so
    // only the part before it is kept: "&Copia\tCtrl+C" becomes "&Copia".
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(u'\t', 0, 0);
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Ann&ulla"), QStringLiteral("&Rifai"), QStringLiteral("&Taglia"),
                           QStringLiteral("&Copia"), QStringLiteral("&Incolla"), QStringLiteral("Elimina"),
                           QStringLiteral("Seleziona tutto")}));
    menu->grab().save(renderDir() + QStringLiteral("edit-menu.png"));
}

// The open dialog of the linking dialog: Italian texts, and each filter shown once with its patterns.
TEST(QtTexts, FileDialogIsItalianAndShowsEachFilterOnce)
{
    FileDialogRequest req;
    req.title = QStringLiteral("Apri");
    // Descriptions and patterns alternate between the bars, so these six parts make three filters.
    req.filter = QStringLiteral("Database VEK anno corrente (Vek2015.db)|Vek2015.db|Tutti i database SQLite "
                                "(*.db)|*.db|Tutti i files (*.*)|*.*");
    req.mustExist = true;
    QStringList filters;
    QString lookIn, accept, cancel;
    // run() blocks until the dialog closes, so the inspection is queued beforehand and fires
    // inside the dialog's own event loop. Capturing by reference works because the locals outlive
    // that loop.
    QTimer::singleShot(0, [&]() {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // These object names belong to the widgets of Qt's own file dialog. If one is not found,
        // its variable stays empty and the comparison after run() fails.
        if (auto *combo = dlg->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < combo->count(); ++i)
                filters << combo->itemText(i);
        if (auto *label = dlg->findChild<QLabel *>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        if (auto *box = dlg->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
            for (QAbstractButton *b : box->buttons()) {
                // Buttons are told apart by role, since their order depends on the platform style.
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    accept = b->text();
                else if (box->buttonRole(b) == QDialogButtonBox::RejectRole)
                    cancel = b->text();
            }
        }
        dlg->grab().save(renderDir() + QStringLiteral("file-dialog.png"));
        dlg->reject();
    });
    // A rejected dialog yields an empty path. The collected texts can be compared only after this
    // call, which is when the timer's function fills them.
    EXPECT_EQ(FileDialogs::run(req), QString());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Database VEK anno corrente (Vek2015.db)"),
                                    QStringLiteral("Tutti i database SQLite (*.db)"),
                                    QStringLiteral("Tutti i files (*.*)")}));
    EXPECT_EQ(lookIn, QStringLiteral("Cerca in:"));
    EXPECT_EQ(accept, QStringLiteral("&Apri"));
    EXPECT_EQ(cancel, QStringLiteral("Annulla"));
}

// The dialog's file list speaks Italian: headings, kinds, sizes; no heading is cut.
TEST(QtTexts, FileDialogListIsItalianWithWholeHeadings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Esportazioni")));
    QFile f(dir.filePath(QStringLiteral("Vek2015.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 times 1024, which the list must show as "1,5 KB". Closing the file puts
    // the full size on disk before the dialog reads it.
    f.write(QByteArray(1536, 'x'));
    f.close();
    FileDialogRequest req;
    req.title = QStringLiteral("Apri");
    req.initialDir = dir.path();
    req.filter = QStringLiteral("Tutti i files (*.*)|*.*");
    QStringList titoli, cartella, file;
    bool intere = true;
    QTimer::singleShot(0, [&]() {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto *vista = dlg->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(vista, nullptr);
        QAbstractItemModel *m = vista->model();
        const QModelIndex radice = vista->rootIndex();
        // The file model fills in the background, so the test waits up to five seconds for both
        // entries, the folder and the file, before reading rows.
        EXPECT_TRUE(QTest::qWaitFor([&]() { return m->rowCount(radice) == 2; }, 5000));
        // Each row is sorted into its list by name, so the test does not depend on the order in
        // which the view lists folders and files.
        for (int r = 0; r < m->rowCount(radice); ++r) {
            QStringList riga;
            for (int c = 0; c < 3; ++c)
                riga << m->index(r, c, radice).data().toString();
            (riga[0] == QLatin1String("Esportazioni") ? cartella : file) = riga;
        }
        QHeaderView *h = vista->header();
        for (int c = 0; c < 4; ++c) {
            const QString t = m->headerData(c, Qt::Horizontal).toString();
            titoli << t;
            // One heading that is not narrower than its column is enough to turn the flag false
            // for good, as each result is and-ed with the earlier ones.
            intere = intere && h->sectionSize(c) > h->fontMetrics().horizontalAdvance(t);
        }
        // the dialog widens to show every column once it is up
        intere = intere && QTest::qWaitFor([&]() { return h->length() <= vista->viewport()->width(); }, 2000);
        dlg->grab().save(renderDir() + QStringLiteral("file-dialog-list.png"));
        dlg->reject();
    });
    EXPECT_EQ(FileDialogs::run(req), QString());
    EXPECT_EQ(titoli, (QStringList{QStringLiteral("Nome"), QStringLiteral("Dimensione"),
                                   QStringLiteral("Tipo"), QStringLiteral("Ultima modifica")}));
    EXPECT_TRUE(intere);
    EXPECT_EQ(cartella, (QStringList{QStringLiteral("Esportazioni"), QString(), QStringLiteral("Cartella")}));
    EXPECT_EQ(file, (QStringList{QStringLiteral("Vek2015.db"), QStringLiteral("1,5 KB"),
                                 QStringLiteral("File DB")}));
}

TEST(QtTexts, FileSizesAreWrittenTheItalianWay)
{
    const struct
    {
        // 64 bits are needed: the last case, 3 shifted left by 30, is 3221225472 and exceeds a
        // signed 32-bit int.
        qint64 bytes;
        const char *testo;
    } casi[] = {{0, "0 byte"},        {1023, "1023 byte"},  {1024, "1,0 KB"},
                {1536, "1,5 KB"},     {20 * 1024, "20 KB"}, {5 * 1024 * 1024 + 300 * 1024, "5,3 MB"},
                {3LL << 30, "3,0 GB"}};
    for (const auto &k : casi)
        EXPECT_EQ(FileDialogs::dimensione(k.bytes), QString::fromLatin1(k.testo)) << k.bytes;
}

// Three cases: a description without patterns gets them, with semicolons turned into spaces; one
// that already names its pattern stays as it is; one that names a different pattern keeps it and
// gets the real one appended.
TEST(QtTexts, FiltersWithoutTheirPatternsGetThemOnce)
{
    EXPECT_EQ(FileDialogs::qtFilters(QStringLiteral("Testo|*.txt;*.csv|Archivi (*.db)|*.db|Altri (*.x)|*.y")),
              (QStringList{QStringLiteral("Testo (*.txt *.csv)"), QStringLiteral("Archivi (*.db)"),
                           QStringLiteral("Altri (*.x) (*.y)")}));
}

} // namespace

namespace {

// A settings file that cannot be written: the user is told once in a run, the program goes on.
class SettingsWriteTest : public ::testing::Test
{
protected:
    // Also runs after a failed assertion. vek is still set here only if a test stopped before
    // writeTwiceAndEnd deleted it.
    void TearDown() override
    {
        if (vek) {
            // Deleting vek normally writes the settings, so it is first released from that;
            // cleaning up must not write or raise another warning.
            vek->rilasciaSenzaScrivere();
            delete vek;
            vek = nullptr;
        }
        vekClass::setProgramFolderForTests(QString());
    }
    // Plays a whole run with three occasions to write: two explicit entries and the one at
    // deletion. The folder is set before the object is created, so that the object works in it
    // from the start.
    void writeTwiceAndEnd(const QString &folder)
    {
        vekClass::setProgramFolderForTests(folder);
        vek = new vekClass;
        vek->writeIniFile(QStringLiteral("PATH"), QStringLiteral("Vek2014"),
                          QStringLiteral("/dati/Vek2015.db"));
        vek->writeIniFile(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("0"));
        delete vek; // the end of the run writes the current declaration
        vek = nullptr;
    }
    void expectOneWarning()
    {
        // Stops the helper when there is no box, before last() is read.
        ASSERT_EQ(m_boxes.count(), 1);
        EXPECT_TRUE(m_boxes.last().text.startsWith(
            QStringLiteral("Attenzione, impossibile scrivere il file delle impostazioni:\r")))
            << m_boxes.last().text.toStdString();
        EXPECT_TRUE(m_boxes.last().text.contains(QStringLiteral("vek2015.ini")));
        EXPECT_EQ(m_boxes.last().style, 48);
    }
    // The fixture is built anew for each test, so the folder starts empty and the box count at
    // zero. The folder is removed after TearDown, when vek is already gone.
    QTemporaryDir m_dir;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(SettingsWriteTest, FileThatCannotBeWrittenIsReportedOnce)
{
    // a folder where the file should be: nobody can write it, not even the administrator
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("vek2015.ini")));
    // The answer is queued first because the box appears during the writes. Only one is given,
    // matching the single warning expected.
    m_boxes.answer(1);
    writeTwiceAndEnd(m_dir.path());
    expectOneWarning();
}

TEST_F(SettingsWriteTest, ReadOnlyProgramFolderIsReportedOnce)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator writes into a read-only folder: run as another user";
    // Read and execute still let the folder be entered and listed, but no file can be created in
    // it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    m_boxes.answer(1);
    writeTwiceAndEnd(m_dir.path());
    // Write permission comes back before the checks, so the folder is writable again when m_dir
    // removes it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    expectOneWarning();
}

TEST_F(SettingsWriteTest, FileThatCanBeWrittenSaysNothing)
{
    writeTwiceAndEnd(m_dir.path());
    EXPECT_EQ(m_boxes.count(), 0);
    // Shows that the silence comes from a file really written, not from writes that were skipped.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("vek2015.ini"))));
}

} // namespace
