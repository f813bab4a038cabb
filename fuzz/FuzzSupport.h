#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

// The input as bytes.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input to a file of this process (the readers under test read files) and answers its
// path; the same file is reused by every run.
inline QString fuzzFile(const QByteArray &bytes, const char *suffix)
{
    const QString path = QDir::temp().filePath(QStringLiteral("vek-fuzz-%1%2")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(QString::fromLatin1(suffix)));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// Splits the input at the first zero byte: two texts for targets that take two.
inline void fuzzSplit(const QByteArray &bytes, QByteArray *first, QByteArray *second)
{
    const qsizetype zero = bytes.indexOf('\0');
    *first = zero < 0 ? bytes : bytes.left(zero);
    *second = zero < 0 ? QByteArray() : bytes.mid(zero + 1);
}
