#pragma once

#include "QpdfCheck.h"
#include "clsPDFCreator.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

// What an external program gave back.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    ToolRun run;
    if (!p.waitForStarted(10000)) {
        run.err = "could not start " + program.toUtf8();
        return run;
    }
    p.closeWriteChannel();
    p.waitForFinished(60000);
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

inline QString saveBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// qpdf's structural check of a file: cross-reference table, objects, streams and their lengths.
inline void expectQpdfClean(const QString &path)
{
    const QpdfCheck run = qpdfCheck(path);
    EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
    EXPECT_TRUE(run.out.contains("No syntax or stream encoding errors")) << run.out.constData();
    EXPECT_FALSE(run.out.contains("WARNING") || run.err.contains("WARNING"))
        << run.out.constData() << run.err.constData();
}

inline void expectQpdfClean(const QByteArray &pdf)
{
    QTemporaryDir dir;
    expectQpdfClean(saveBytes(dir, QStringLiteral("check.pdf"), pdf));
}

// Byte offset of every object, read from the file's own cross-reference table.
inline QList<qint64> xrefOffsets(const QByteArray &pdf)
{
    QList<qint64> offsets;
    const qsizetype at = pdf.lastIndexOf("startxref\r");
    if (at < 0)
        return offsets;
    const qint64 xref = pdf.mid(at + 10, pdf.indexOf('\r', at + 10) - at - 10).toLongLong();
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines.value(1).trimmed().split(' ').value(1).toInt();
    offsets.append(0);
    for (int i = 1; i < count; ++i)
        offsets.append(lines.value(2 + i).left(10).toLongLong());
    return offsets;
}

// The body of object n, from its "n 0 obj" line to its "endobj" line (both excluded).
inline QByteArray objectBody(const QByteArray &pdf, int n)
{
    const QList<qint64> offsets = xrefOffsets(pdf);
    if (n <= 0 || n >= offsets.size())
        return QByteArray();
    const qint64 at = offsets[n];
    const QByteArray head = QByteArray::number(n) + " 0 obj\r\n";
    if (pdf.mid(at, head.size()) != head)
        return QByteArray("offset of object ") + QByteArray::number(n) + " is wrong";
    const qint64 start = at + head.size();
    return pdf.mid(start, pdf.indexOf("endobj\r\n", start) - start);
}

// The data of the stream of object n as the file holds it: from the line after "stream" to
// "endstream", without the line end before "endstream" when the data is deflated.
inline QByteArray rawStreamData(const QByteArray &pdf, int n)
{
    const QByteArray body = objectBody(pdf, n);
    const qsizetype start = body.indexOf("stream\r\n") + 8;
    const bool deflated = body.left(start).contains("/Filter /FlateDecode");
    return body.mid(start, body.lastIndexOf(deflated ? "\r\nendstream" : "endstream") - start);
}

// The data of the stream of object n as a reader sees it: inflated when it is deflated.
inline QByteArray streamData(const QByteArray &pdf, int n)
{
    const QByteArray raw = rawStreamData(pdf, n);
    if (!objectBody(pdf, n).contains("/Filter /FlateDecode"))
        return raw;
    for (uLongf size = uLongf(raw.size()) * 8 + 64;; size *= 2) {
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        uLongf length = size;
        const int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                                  reinterpret_cast<const Bytef *>(raw.constData()), uLong(raw.size()));
        if (rc == Z_OK)
            return out.left(qsizetype(length));
        if (rc != Z_BUF_ERROR)
            return QByteArray("stream of object ") + QByteArray::number(n) + " does not inflate";
    }
}

// The items of a content stream, each without its CR LF.
inline QList<QByteArray> itemsOf(const QByteArray &content)
{
    QList<QByteArray> items = content.split('\n');
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    for (QByteArray &item : items)
        if (item.endsWith('\r'))
            item.chop(1);
    return items;
}

// The page tree's pages in order, as object numbers.
inline QList<int> pageObjects(const QByteArray &pdf)
{
    const QByteArray root = objectBody(pdf, 3);
    const qsizetype at = root.indexOf("/Kids [") + 7;
    QList<int> pages;
    const QList<QByteArray> parts = root.mid(at, root.indexOf(']', at) - at).simplified().split(' ');
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3)
        pages.append(parts[i].toInt());
    return pages;
}

// The items drawn on page `page` (1 for the first).
inline QList<QByteArray> pageItems(const QByteArray &pdf, int page = 1)
{
    const int object = pageObjects(pdf).value(page - 1);
    const QByteArray dict = objectBody(pdf, object);
    const qsizetype at = dict.indexOf("/Contents ") + 10;
    return itemsOf(streamData(pdf, dict.mid(at, dict.indexOf(' ', at) - at).toInt()));
}

// A writer on a memory buffer with a fixed clock; finish() closes the file and has qpdf check it.
class PdfWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clsPDFCreator::Environment &env = clsPDFCreator::environment();
        env.clock = [] { return QDateTime(QDate(2015, 2, 13), QTime(11, 3, 12)); };
        env.randomDigit = [] { return 7; };
        m_buffer.open(QIODevice::WriteOnly);
    }
    void TearDown() override { clsPDFCreator::environment() = clsPDFCreator::Environment(); }

    void open(qint32 scaleMode = 0)
    {
        pdf.setScaleMode(scaleMode);
        pdf.InitPDFFile(m_buffer);
    }

    QByteArray finish()
    {
        pdf.ClosePDFFile();
        const QByteArray bytes = m_buffer.data();
        expectQpdfClean(bytes);
        return bytes;
    }

    // One page with what draw() puts on it; answers the page's items.
    template <typename Draw> QList<QByteArray> onePage(Draw draw, qint32 scaleMode = 0)
    {
        open(scaleMode);
        pdf.BeginPage();
        draw();
        pdf.EndPage();
        return pageItems(finish());
    }

    clsPDFCreator pdf;

private:
    QBuffer m_buffer;
};
