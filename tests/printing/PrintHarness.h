#pragma once

#include "DbFixture.h"
#include "PrintDriver.h"
#include "PrintState.h"
#include "QpdfCheck.h"
#include "TipiModulo.h"
#include "AvvioStampa.h"
#include "clsPDFCreator.h"
#include "SystemServices.h"
#include "dbClass.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

// One word that pdftotext found, with its place on the page in centimetres from the lower left
// corner (x of its left end, y of its lower edge, roughly the baseline).
struct Word
{
    int page = 0;
    QString text;
    double x = 0.0;
    double right = 0.0;
    double y = 0.0;
};

inline QByteArray runProgram(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// A declaration in the base fixture database, printed to PDF files in the test's program folder.
// The viewer is replaced by a record of the files it was asked to open.
class PrintTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        SystemServices::setClock([] { return QDateTime(QDate(2015, 3, 9), QTime(10, 20, 30)); });
        SystemServices::setRandomDigit([this] { return m_digit++ % 10; });
        SystemServices::setOpenFile([this](const QString &path) {
            m_opened.append(path);
            return true;
        });
    }
    void TearDown() override
    {
        SystemServices::reset();
        DbFixture::TearDown();
    }

    void sql(const QString &text) { ASSERT_NO_THROW(db->vekCnn.execute(text)) << text.toStdString(); }

    // A declaration with its unit in Milano and its office in Roma.
    void dichiarazione(int saID = 1, const QString &ragSoc = QStringLiteral("ACQUA D'ORO SRL"))
    {
        sql(QStringLiteral(
                "INSERT INTO SezAnag (saID, saAnno, codFisc, ragSoc, prvIstat, comIstat, via, civico, "
                "cap, slPrvIstat, slComIstat, slVia) VALUES (%1, 2014, '01234567897', '%2', 15, 146, "
                "'VIA DANTE', '7', '20100', 58, 91, 'VIA APPIA')")
                .arg(saID)
                .arg(QString(ragSoc).replace(u'\'', QStringLiteral("''"))));
    }

    // Prints the sections of declaration 1 and answers the file the viewer was asked to open.
    QString stampa(const QString &selection, int saID = 1)
    {
        const qsizetype before = m_opened.size();
        mostraEsito(printDichiarazione(nuovaStampa(), saID, QStringLiteral("01234567897"), selection));
        return m_opened.size() > before ? m_opened.last() : QString();
    }

    QStringList pdfFiles() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    static void expectQpdfClean(const QString &path)
    {
        const QpdfCheck run = qpdfCheck(path);
        EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
        EXPECT_TRUE(run.out.contains("No syntax or stream encoding errors"))
            << run.out.constData() << run.err.constData();
    }

    static int pageCount(const QString &path) { return qpdfPageCount(path); }

    // The text of one page (0: all), laid out as on the page.
    static QString pageText(const QString &path, int page = 0)
    {
        QStringList args{QStringLiteral("-layout")};
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                 << QString::number(page);
        args << path << QStringLiteral("-");
        return QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), args));
    }

    // Every word of the file with its place.
    static QList<Word> words(const QString &path)
    {
        const QString html = QString::fromUtf8(
            runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
        static const QRegularExpression wordRe(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        QList<Word> list;
        int page = 0;
        qsizetype at = 0;
        while (true) {
            const qsizetype nextPage = html.indexOf(QStringLiteral("<page "), at);
            const auto m = wordRe.match(html, at);
            if (!m.hasMatch() && nextPage < 0)
                break;
            if (nextPage >= 0 && (!m.hasMatch() || nextPage < m.capturedStart())) {
                ++page;
                at = nextPage + 6;
                continue;
            }
            constexpr double cm = 2.54 / 72.0;
            Word w;
            w.page = page;
            w.x = m.captured(1).toDouble() * cm;
            w.right = m.captured(3).toDouble() * cm;
            w.y = (842.0 - m.captured(4).toDouble()) * cm;
            w.text = m.captured(5)
                         .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                         .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                         .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                         .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                         .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            list.append(w);
            at = m.capturedEnd();
        }
        return list;
    }

    // The first word with this text (on this page when page > 0); an empty word when none.
    static Word find(const QList<Word> &list, const QString &text, int page = 0)
    {
        for (const Word &w : list)
            if (w.text == text && (page == 0 || w.page == page))
                return w;
        return Word();
    }

    // Whether a word with this text lies at (x, y) within a few millimetres: x of its left end, or
    // of its right end when right is set. Of several such words the nearest counts.
    static void expectAt(const QList<Word> &list, const QString &text, double x, double y, bool right = false,
                         int page = 0)
    {
        const Word *best = nullptr;
        double bestDistance = 0.0;
        for (const Word &w : list) {
            if (w.text != text || (page != 0 && w.page != page))
                continue;
            const double d = std::abs((right ? w.right : w.x) - x) + std::abs(w.y - y);
            if (!best || d < bestDistance) {
                best = &w;
                bestDistance = d;
            }
        }
        ASSERT_NE(best, nullptr) << "not found: " << text.toStdString() << " on page " << page;
        EXPECT_NEAR(right ? best->right : best->x, x, 0.15) << text.toStdString() << " on page " << page;
        EXPECT_NEAR(best->y, y, 0.25) << text.toStdString() << " on page " << page;
    }

    // Whether a word with this text stands on the line at y (for centred texts).
    static void expectY(const QList<Word> &list, const QString &text, double y, int page = 0)
    {
        bool found = false;
        for (const Word &w : list)
            found = found || (w.text == text && (page == 0 || w.page == page) && std::abs(w.y - y) < 0.25);
        EXPECT_TRUE(found) << text.toStdString() << " at y " << y << " on page " << page;
    }

    // Draws on one page of a writer with the print fonts and answers the words of the page.
    QList<Word> unaPagina(const std::function<void()> &draw)
    {
        const QString path = m_dir.filePath(QStringLiteral("page.pdf"));
        std::unique_ptr<clsPDFCreator> &pdf = ps().pdf;
        pdf = std::make_unique<clsPDFCreator>();
        pdf->setScaleMode(3);
        QString name = path;
        pdf->InitPDFFile(name);
        pdf->LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
        pdf->LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
        pdf->LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
        pdf->BeginPage();
        draw();
        pdf->EndPage();
        pdf->ClosePDFFile();
        pdf.reset();
        expectQpdfClean(path);
        return words(path);
    }

    // A copy of a print in the folder that VEK_KEEP_PDF_DIR names, when it is set, to look at its
    // pages (pdftoppm) after the run.
    static void conserva(const QString &path, const QString &name)
    {
        const QString dir = qEnvironmentVariable("VEK_KEEP_PDF_DIR");
        if (!dir.isEmpty()) {
            QFile::remove(dir + u'/' + name);
            QFile::copy(path, dir + u'/' + name);
        }
    }

    // The footer label of every page, in page order.
    static QStringList footers(const QList<Word> &list, int pages)
    {
        QStringList out;
        for (int p = 1; p <= pages; ++p) {
            QStringList parts;
            for (const Word &w : list)
                if (w.page == p && w.y < 1.6 && w.y > 0.8)
                    parts << w.text;
            out << parts.join(u' ');
        }
        return out;
    }

    // A new print as the program's windows start one; the state of the last print stays for the
    // test to look at.
    PrintState &nuovaStampa()
    {
        m_ps.reset(new PrintState(statoStampa()));
        return *m_ps;
    }
    PrintState &ps() { return m_ps ? *m_ps : nuovaStampa(); }

    QStringList m_opened;
    int m_digit = 0;
    std::unique_ptr<PrintState> m_ps;
};
