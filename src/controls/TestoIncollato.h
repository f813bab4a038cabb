#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What a box keeps of a text pasted into it, character by character, by the box's own rules for a
// typed character: a character the box does not take is replaced by its plain letter when it is a
// Latin letter with a diacritic (or a ligature) and the box takes that letter, and removed otherwise;
// a line break or a tab the box does not take becomes a blank where the box takes one (so that the
// words it parted stay apart), and is removed otherwise; a text longer than the room left is cut.
// Everything changed, but for the case of a letter and the line breaks around the whole text, is told.
class TestoIncollato
{
public:
    // `ammetti` answers the character the box takes for a typed one (the same, the other case, or a
    // null character when it refuses it).
    TestoIncollato(const QString &testo, const std::function<QChar(QChar)> &ammetti);

    const QString &testo() const { return m_testo; }
    // Cuts the text to `spazio` characters.
    void limita(int spazio);
    // Whether anything the user would miss was changed.
    bool adattato() const
    {
        return !m_spazi.isEmpty() || !m_sostituiti.isEmpty() || !m_tolti.isEmpty() || m_oltre > 0;
    }
    // The information box that says what was changed, when anything was.
    void avvisa() const;
    QString avviso() const;
    // What was changed, one line for each kind of change (without the heading of the box).
    QStringList dettagli() const;

private:
    QString m_testo;
    QStringList m_spazi;      // the line breaks and tabs replaced by a blank, once each
    QStringList m_sostituiti; // the characters replaced by their plain letters, once each
    QStringList m_tolti;      // the characters removed, once each
    int m_oltre = 0;          // characters cut at the end
};
