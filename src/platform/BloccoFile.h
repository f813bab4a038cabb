#pragma once

#include <QString>

// The lock that a copy of the program holds on a path while it writes the file there (an export), so
// that another window of the program (another copy, on this machine or on another that shares the
// folder) finds it held, says so and leaves the file alone, instead of taking what it finds half
// written for the leftover of a stopped export. The lock is the system's (`flock`) on a small hidden
// file beside the path (".vek-blocco-" and sixteen characters drawn from the path's name, never a name
// of the user's, as long whatever the name's length), made when the lock is taken and removed when it
// is let go; a copy that stopped without letting go leaves the lock free (the system lets go for it),
// and the next copy that takes it removes the file.
class BloccoFile
{
public:
    explicit BloccoFile(QString path);
    ~BloccoFile();
    BloccoFile(const BloccoFile &) = delete;
    BloccoFile &operator=(const BloccoFile &) = delete;

    enum class Esito {
        Preso,    // this copy holds it
        Occupato, // another holds it
        Errore,   // the lock file cannot be made (a folder that cannot be written): `causa` says why
    };
    Esito prendi(QString *causa = nullptr);
    void lascia();
    bool preso() const { return m_fd >= 0; }

    // The name of the lock file of a path.
    static QString fileDi(const QString &path);
    // Whether another copy holds the lock of `path` now (a lock this copy holds does not count).
    static bool occupato(const QString &path);
    // Removes the lock file of `path` that a copy which stopped left behind (nobody holds it).
    static void rimuoviSeLibero(const QString &path);
    // The same for every lock file of `cartella` that nobody holds.
    static void rimuoviLiberi(const QString &cartella);

private:
    QString m_path;
    int m_fd = -1;
};
