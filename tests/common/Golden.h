#pragma once

#include "Cp1252.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

// Golden files: the exact bytes a test expects, kept under tests/fixtures/ (Windows-1252, CR LF).
// A test compares what the code makes with its golden file through `golden::confronta`. Run with
// VEK_RENEW_GOLDEN=1 in the environment (scripts/renew-golden.sh), the comparison writes what the
// code made over the golden file instead, so a deliberate change of the bytes is reviewed as a diff.
namespace golden {

inline bool rinnova()
{
    return qEnvironmentVariable("VEK_RENEW_GOLDEN") == QLatin1String("1");
}

// The bytes of a golden file, by its path under tests/fixtures/; empty when it cannot be read.
inline QByteArray leggi(const QString &relativo)
{
    QFile f(fixtureFile(relativo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a place of a line is, for the message of a difference (a record's field, say); empty: nothing.
using Descrizione = std::function<QString(const QByteArray &riga, qsizetype colonna)>;

namespace dettaglio {

// A line as readable text: the code page's characters as they are, control characters (the CR of
// a CR LF end included) spelled out.
inline QString leggibile(const QByteArray &riga)
{
    QString out;
    for (const QChar c : cp1252::decode(riga)) {
        if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace dettaglio

// Compares `fatto`, what the code made, with the golden file `relativo` (under tests/fixtures/). On
// a difference the failure names the file, the first line that differs, the column of its first
// different character (and what `descrivi` says of that place), and both lines as text.
inline ::testing::AssertionResult confronta(const QString &relativo, const QByteArray &fatto,
                                            const Descrizione &descrivi = {});

// The same for a file elsewhere in the checkout, by its path from the checkout's root: a copy of a
// golden file that another tool starts from (a fuzzer's seed), renewed with it.
inline ::testing::AssertionResult confrontaNelCheckout(const QString &percorso, const QByteArray &fatto,
                                                       const Descrizione &descrivi = {})
{
    const QString file = testPaths::source(percorso);
    if (rinnova()) {
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(fatto) != fatto.size() || !f.commit())
            return ::testing::AssertionFailure()
                   << "the golden file " << percorso.toStdString() << " cannot be written";
        std::cout << "[ GOLDEN   ] " << percorso.toStdString() << " written from the code" << std::endl;
        return ::testing::AssertionSuccess();
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "the golden file " << percorso.toStdString()
                                             << " cannot be read: " << f.errorString().toStdString();
    const QByteArray atteso = f.readAll();
    if (atteso == fatto)
        return ::testing::AssertionSuccess();
    const QList<QByteArray> righeAttese = atteso.split('\n'), righeFatte = fatto.split('\n');
    qsizetype n = 0;
    while (n < righeAttese.size() && n < righeFatte.size() && righeAttese[n] == righeFatte[n])
        ++n;
    auto esito = ::testing::AssertionFailure();
    esito << "the golden file " << percorso.toStdString() << " differs from what the code made";
    if (n == righeAttese.size() || n == righeFatte.size()) {
        esito << ": the file has " << righeAttese.size() << " lines, the code made " << righeFatte.size();
        if (n < righeAttese.size())
            esito << "\n  first line missing (" << n + 1 << "): \""
                  << dettaglio::leggibile(righeAttese[n]).toStdString() << '"';
        else
            esito << "\n  first line more (" << n + 1 << "): \""
                  << dettaglio::leggibile(righeFatte[n]).toStdString() << '"';
    } else {
        const QByteArray &a = righeAttese[n], &b = righeFatte[n];
        qsizetype c = 0;
        while (c < a.size() && c < b.size() && a[c] == b[c])
            ++c;
        esito << ", first at line " << n + 1 << ", column " << c + 1;
        const QString dove = descrivi ? descrivi(a, c) : QString();
        if (!dove.isEmpty())
            esito << " (" << dove.toStdString() << ')';
        esito << "\n  file: \"" << dettaglio::leggibile(a).toStdString() << '"' << "\n  made: \""
              << dettaglio::leggibile(b).toStdString() << '"' << "\n         "
              << std::string(size_t(dettaglio::leggibile(a.left(c)).size()), ' ') << '^';
    }
    esito << "\n  a deliberate change: scripts/renew-golden.sh rewrites the golden files, then review "
             "the diff";
    return esito;
}

inline ::testing::AssertionResult confronta(const QString &relativo, const QByteArray &fatto,
                                            const Descrizione &descrivi)
{
    return confrontaNelCheckout(QStringLiteral("tests/fixtures/") + relativo, fatto, descrivi);
}

} // namespace golden
