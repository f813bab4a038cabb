#pragma once

#include <QString>

// A profile file: "[Section]" lines and "Key=Value" lines, in the Windows-1252 code page.
// Section and key names match without regard to case. Every call reads or writes the file
// anew; nothing is cached, so a value written is seen by the next read.
class IniFile
{
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // The value of the key; `defValue` only when the file, the section or the key is missing.
    // A value longer than 254 characters is cut to 254.
    QString read(const QString &section, const QString &key, const QString &defValue = QString()) const;
    // The decimal number at the start of the value; `defValue` when the key is missing or the
    // number lies outside the 32-bit range, 0 when the value does not start with a number.
    qint32 readInt(const QString &section, const QString &key, qint32 defValue = 0) const;
    // Writes the key, creating the file, the section or the key as needed; a value with blanks at an
    // end, or between quotes, is written between quotes, so that a reading gives it back whole.
    // Returns false when the file could not be written (callers that mirror the platform ignore it),
    // and, leaving the file as it was, for a name or value that would break out of its line (a line
    // break, a "]" in a section name, a "=" in a key name) and for a value that a reading would give
    // back otherwise (longer than 254 characters, a letter that Windows-1252 lacks in a file that is
    // not in UTF-8). When the file could not be written or the value would come back otherwise,
    // `error` (when given) says why in Italian; the earlier file stays as it was.
    bool write(const QString &section, const QString &key, const QString &value,
               QString *error = nullptr) const;

    static constexpr int MaxValueLength = 254;

private:
    QString m_path;
};
