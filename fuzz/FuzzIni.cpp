// The INI reader and writer on any file content: reads never fail, a write keeps the file readable
// and the value written is the value read back.
#include "Cp1252.h"
#include "FuzzSupport.h"
#include "IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniFile ini(fuzzFile(fuzzBytes(data, size), ".ini"));
    for (const char *section : {"Vek", "PATH", ""}) {
        for (const char *key : {"Box", "Sa1ID", "Vek2014", ""}) {
            ini.read(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("d"));
            ini.readInt(QString::fromLatin1(section), QString::fromLatin1(key), 7);
        }
    }
    const QString value = QStringLiteral("/dati/Vek2015.db");
    if (ini.write(QStringLiteral("PATH"), QStringLiteral("Vek2014"), value) &&
        ini.read(QStringLiteral("PATH"), QStringLiteral("Vek2014")) != value)
        std::abort();
    // a value of the input's own (its last line, as the code page reads it: blanks, quotes, "=", ";"
    // and brackets included) comes back as it was whenever it is written
    const QByteArray bytes = fuzzBytes(data, size);
    const QString own = cp1252::decode(bytes.mid(bytes.lastIndexOf('\n') + 1).left(300));
    if (ini.write(QStringLiteral("Vek"), QStringLiteral("Box"), own) &&
        ini.read(QStringLiteral("Vek"), QStringLiteral("Box"), QStringLiteral("\x01")) != own)
        std::abort();
    return 0;
}
