#pragma once

#include <QString>

// Where the program keeps the files it writes beside its executable: the settings file, the year
// database, the exports, the checks' report and the prints.
//
// Run from the folder it was built in, the program writes beside its executable. Installed (under a
// system prefix, where the user may not write, or anywhere its delivered data sit in the installed
// data folder), it writes to a per-user folder that follows the desktop's conventions
// (`QStandardPaths::AppDataLocation`, e.g. ~/.local/share/Vek2015/) and takes a copy of the
// delivered database from the installed data folder on first use.
class ProgramFolder
{
public:
    // The folder in use in place of the executable's folder, ending in "/"; the per-user folder is
    // created when missing.
    static QString executableFolder();
    // The decision itself, for an executable folder and a per-user folder: `exeDir` when the program
    // may write there and is not installed, else `userDir` (created, unless `refusal` refuses it). Ends
    // in "/".
    static QString resolve(const QString &exeDir, const QString &userDir);
    // Why a folder of the user's (the per-user folder, the development folder) may not hold the user's
    // files, in Italian with the path at fault; empty when it may. It must belong to the user and be
    // writable by nobody else, and so must every folder above it, except that those may belong to the
    // system's administrator and may be open to all where only an entry's owner can remove or rename
    // it (as /tmp). The folders that are not there yet are the user's once made.
    static QString refusal(const QString &dir);
    // Makes a folder of the user's alone (mode 0700; the folders above it as the umask gives), when it
    // is not there yet. False when it is not there afterwards.
    static bool makePrivateFolder(const QString &dir);
    // True when the executable runs from an installed tree: its data folder is there.
    static bool isInstalled(const QString &exeDir);
    // The installed data folder of an executable folder (<prefix>/share/vek2015/), ending in "/".
    static QString installedDataFolder(const QString &exeDir);

    // Copies the delivered file `fileName` from the installed data folder of `exeDir` into `folder`
    // when `folder` has none; a file already there is never replaced. The copy belongs to the user,
    // who may write it whatever the installed file's mode. Answers an empty text, or the cause of a
    // failure in Italian (nothing is left half-copied).
    static QString copyDelivered(const QString &exeDir, const QString &folder, const QString &fileName);
};
