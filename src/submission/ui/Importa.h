#pragma once

#include "VekForm.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QTemporaryFile;
class QTreeWidget;
class slxButton;
class slxLabel;
class slxText;

namespace submission {
class ImportaFile;
}

// "Importazione dati": chooses a submission file, verifies it line by line and, once it is accepted,
// loads its declarations into this year's database. The import reads the bytes that were verified.
class Importa : public VekDialog
{
    Q_OBJECT
public:
    // The file to import, then the counters of the run.
    enum Casella { File, Contenute, Importate, Scartate, NumeroCaselle };
    // "Sfoglia", "Avvia importazione", and "Chiudi" (or "Annulla" while importing).
    enum Pulsante { Sfoglia, AvviaImportazione, Chiudi, NumeroPulsanti };

    explicit Importa(QWidget *parent = nullptr);
    ~Importa() override;

    QGroupBox *frame1(int i) const { return m_frame1[i]; }
    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QLabel *labVer() const { return m_labVer; }
    QLabel *labCheck() const { return m_labCheck; }
    QLabel *labFine() const { return m_labFine; }
    // After a run, what it read otherwise than the file says, declaration by declaration: the line
    // saying how many, and the list (hidden when there is nothing to say).
    QLabel *labNote() const { return m_labNote; }
    QTreeWidget *note() const { return m_note; }
    QProgressBar *pb() const { return m_pb; }
    bool inCorso() const { return m_running; }
    const QString &cartella() const { return m_cartella; }

    // The open dialog; True with the path kept when a file was chosen.
    bool scegliFile();
    // Verifies the chosen file; an accepted file enables "Avvia importazione".
    void verificaFile();
    // Imports the verified file.
    void importaFile();
    // Gives the import the firm registry (each complete counterpart entered when missing) and the
    // municipality names of private persons' modules, on this year's database.
    static void collegaAnagrafica(submission::ImportaFile &lettore);

protected:
    void formLoad() override;
    void formQueryUnload(bool &cancel, int reason) override;

private:
    void sfoglia();
    void secondoPulsante();
    // Shows the readings of the last run below the counters (the dialog grows to hold them), or
    // hides them.
    void mostraNote(const submission::ImportaFile *lettore);
    // Lays the dialog out for the texts it shows: the result line as tall as it needs, the list of
    // readings when shown; the dialog grows, its buttons at its foot.
    void disponi();

    slxLabel *m_sll;
    QLabel *m_label1[4];
    QGroupBox *m_frame1[4];
    slxText *m_slt[NumeroCaselle];
    slxButton *m_slb[NumeroPulsanti];
    QLabel *m_labVer;
    QLabel *m_labCheck;
    QLabel *m_labFine;
    QLabel *m_labNote;
    QTreeWidget *m_note;
    QProgressBar *m_pb;

    QString m_cartella;
    QString m_fileName;
    std::unique_ptr<QTemporaryFile> m_verificato; // the bytes of the last accepted file, copied aside
    qint64 m_totale = 0;
    bool m_running = false;
    bool m_cancel = false;
};
