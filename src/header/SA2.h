#pragma once

#include "VekForm.h"

#include <functional>

class Value;

class QTreeWidget;
class slxButton;
class slxLabel;

// "Scheda riepilogativa": for the current declaration, which cards it has and how many modules of
// each kind hang under them, section by section. Opened modally by card SA1; it only reads. Its list
// is also what the summary sheet prints: a row's text is indented by two blanks per level (0 section
// heading, 1 card, 2 module kind) and its "Qta" cell holds the formatted count, a blank for headings.
class SA2 : public VekDialog
{
    Q_OBJECT
public:
    explicit SA2(QWidget *parent = nullptr);

    // The printing of the summary sheet, registered by the printing part of the program; while none is
    // registered the print button stays disabled.
    static void setStampa(std::function<void()> stampa);

    slxLabel *sll() const { return m_sll; }
    QTreeWidget *lv() const { return m_lv; }
    slxButton *slb(int i) const { return m_slb[i]; }

    // Builds the list for vekClass::Sa1ID.
    void caricaRiepilogo();

protected:
    void formLoad() override;

private:
    // A negative count marks a section heading.
    void aggiungiRiga(int livello, const QString &label, qint32 count, bool bold);
    // Adds the counts of a grouped count query (kind, count) to the counters, after zeroing them when
    // asked; answers false, the zeroing flag of the caller's next call.
    bool contaModuli(const QString &sql, const Value &id, qint32 (&contatori)[6], bool azzera);

    slxLabel *m_sll;
    QTreeWidget *m_lv;
    slxButton *m_slb[2];
};
