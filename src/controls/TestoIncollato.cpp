#include "TestoIncollato.h"

#include "Format.h"
#include "MessageBoxes.h"

#include <QStringList>

#include <algorithm>

namespace {

// The plain letters of a Latin letter with a diacritic (ó, Ł, ź, ...) or of a ligature (Æ, ß);
// empty for any other character.
QString lettereSemplici(QChar c)
{
    switch (c.unicode()) {
    case 0x00C6:
        return QStringLiteral("AE");
    case 0x00E6:
        return QStringLiteral("ae");
    case 0x0152:
        return QStringLiteral("OE");
    case 0x0153:
        return QStringLiteral("oe");
    case 0x00DF:
        return QStringLiteral("ss");
    case 0x00D8:
        return QStringLiteral("O");
    case 0x00F8:
        return QStringLiteral("o");
    case 0x0110:
        return QStringLiteral("D");
    case 0x0111:
        return QStringLiteral("d");
    case 0x0126:
        return QStringLiteral("H");
    case 0x0127:
        return QStringLiteral("h");
    case 0x0131:
        return QStringLiteral("i");
    case 0x0141:
        return QStringLiteral("L");
    case 0x0142:
        return QStringLiteral("l");
    case 0x0166:
        return QStringLiteral("T");
    case 0x0167:
        return QStringLiteral("t");
    default:
        break;
    }
    QChar base = c;
    while (base.decompositionTag() == QChar::Canonical && !base.decomposition().isEmpty())
        base = base.decomposition().at(0);
    if (base != c && base.unicode() < 128 && base.isLetter())
        return QString(base);
    return QString();
}

void annota(QStringList &lista, const QString &c)
{
    const QString voce = c == QLatin1String(" ") ? QStringLiteral("(spazio)") : c;
    if (!lista.contains(voce))
        lista << voce;
}

} // namespace

TestoIncollato::TestoIncollato(const QString &testo, const std::function<QChar(QChar)> &ammetti)
{
    QString in = testo;
    in.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    in.replace(u'\r', u'\n');
    const QChar spazio = ammetti(u' ');
    // A line break or a tab around the text (a cell copied from a list or a sheet ends with one)
    // joins nothing: it goes without a word when the box does not take it.
    qsizetype inizio = 0, fine = in.size();
    const auto aCapo = [&](QChar c) { return (c == u'\n' || c == u'\t') && ammetti(c).isNull(); };
    while (inizio < fine && aCapo(in[inizio]))
        ++inizio;
    while (fine > inizio && aCapo(in[fine - 1]))
        --fine;
    for (qsizetype i = inizio; i < fine; ++i) {
        const QChar c = in[i];
        if (c.isHighSurrogate() && i + 1 < fine && in[i + 1].isLowSurrogate()) {
            annota(m_tolti, in.mid(i, 2)); // outside the basic plane: no box takes it
            ++i;
            continue;
        }
        const QChar preso = ammetti(c);
        if (!preso.isNull()) {
            m_testo += preso;
            continue;
        }
        if (c.unicode() < 32) {
            // Between two words a line break or a tab becomes a blank where the box takes one, so
            // that the words stay apart; either way it is said.
            const QString nome = c == u'\n'   ? QStringLiteral("(a capo)")
                                 : c == u'\t' ? QStringLiteral("(tabulazione)")
                                              : QStringLiteral("(carattere di controllo)");
            if ((c == u'\n' || c == u'\t') && !spazio.isNull()) {
                if (!m_testo.endsWith(spazio) && !(i + 1 < fine && in[i + 1] == u' '))
                    m_testo += spazio;
                annota(m_spazi, nome);
            } else {
                annota(m_tolti, nome);
            }
            continue;
        }
        QString semplici;
        for (QChar l : lettereSemplici(c)) {
            const QChar p = ammetti(l);
            if (p.isNull()) {
                semplici.clear();
                break;
            }
            semplici += p;
        }
        if (semplici.isEmpty()) {
            annota(m_tolti, QString(c));
        } else {
            m_testo += semplici;
            annota(m_sostituiti, QString(c));
        }
    }
}

void TestoIncollato::limita(int spazio)
{
    spazio = std::max(spazio, 0);
    if (m_testo.size() <= spazio)
        return;
    m_oltre += int(m_testo.size()) - spazio;
    m_testo.truncate(spazio);
}

QStringList TestoIncollato::dettagli() const
{
    QStringList righe;
    if (!m_spazi.isEmpty())
        righe << QStringLiteral("sostituiti da uno spazio: ") + m_spazi.join(u' ');
    if (!m_sostituiti.isEmpty())
        righe << QStringLiteral("lettere sostituite dalla lettera semplice: ") + m_sostituiti.join(u' ');
    if (!m_tolti.isEmpty())
        righe << QStringLiteral("caratteri non ammessi, tolti: ") + m_tolti.join(u' ');
    if (m_oltre > 0)
        righe << QStringLiteral("caratteri oltre la lunghezza del campo, tolti: ") + conteggio(m_oltre);
    return righe;
}

QString TestoIncollato::avviso() const
{
    if (!adattato())
        return QString();
    return (QStringList{QStringLiteral("Attenzione, il testo incollato è stato adattato al campo:")} +
            dettagli())
        .join(u'\r');
}

void TestoIncollato::avvisa() const
{
    if (adattato())
        showMsg(avviso(), mbstyle::Information);
}
