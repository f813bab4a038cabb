// The check every test of the writer relies on: qpdf's structural check, run inside the test process,
// tells a sound file from a damaged one as the qpdf program does.
#include "PdfTestSupport.h"
#include "QpdfCheck.h"

#include <QTemporaryDir>

namespace {

using QpdfCheckTest = PdfWriterTest;

TEST_F(QpdfCheckTest, TellsASoundFileFromDamagedOnes)
{
    open();
    pdf.LoadFontStandard(QStringLiteral("Fnt1"), QStringLiteral("Arial"), 0);
    pdf.BeginPage();
    float x = 2;
    pdf.DrawText(x, 2, QStringLiteral("Rifiuti"), QStringLiteral("Fnt1"), 10, 0, 0);
    pdf.EndPage();
    const QByteArray sound = finish();

    // The deflated data of the page's content stream damaged.
    QByteArray badStream = sound;
    const qsizetype data = badStream.indexOf("stream\r\n", badStream.indexOf("/Filter /FlateDecode")) + 8;
    ASSERT_GE(data, 8);
    badStream[data] = '\xFF';
    badStream[data + 1] = '\xFF';
    // Every offset of the cross-reference table moved.
    QByteArray badOffsets = sound;
    const qsizetype xref = badOffsets.lastIndexOf("\r\nxref\r\n");
    ASSERT_GE(xref, 0);
    for (qsizetype at = badOffsets.indexOf(" 00000 n", xref); at > 0;
         at = badOffsets.indexOf(" 00000 n", at + 1))
        badOffsets[at - 1] = badOffsets[at - 1] == '9' ? '0' : char(badOffsets[at - 1] + 1);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool clean;
    };
    const Case cases[] = {
        {"sound", sound, true},
        {"deflated data damaged", badStream, false},
        {"cross-reference offsets moved", badOffsets, false},
        {"cut in half", sound.left(sound.size() / 2), false},
        {"not a PDF", QByteArray("Rifiuti\r\n"), false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QpdfCheck run =
            qpdfCheck(saveBytes(dir, QString::fromLatin1(c.name) + QStringLiteral(".pdf"), c.bytes));
        const bool clean = run.exitCode == 0 && run.out.contains("No syntax or stream encoding errors") &&
                           !run.err.contains("WARNING");
        EXPECT_EQ(clean, c.clean) << c.name << ": exit " << run.exitCode << "\n"
                                  << run.out.constData() << run.err.constData();
    }
    EXPECT_EQ(qpdfCheck(dir.filePath(QStringLiteral("missing.pdf"))).exitCode, 2);
}

TEST_F(QpdfCheckTest, CountsThePages)
{
    open();
    for (int i = 0; i < 3; ++i) {
        pdf.BeginPage();
        pdf.EndPage();
    }
    QTemporaryDir dir;
    EXPECT_EQ(qpdfPageCount(saveBytes(dir, QStringLiteral("three.pdf"), finish())), 3);
    EXPECT_EQ(qpdfPageCount(dir.filePath(QStringLiteral("missing.pdf"))), -1);
}

} // namespace
