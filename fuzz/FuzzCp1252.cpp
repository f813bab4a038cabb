// The Windows-1252 code page: decoding any bytes and encoding the text again gives the same bytes
// wherever the code page defines the character.
#include "Cp1252.h"
#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = cp1252::decode(bytes);
    if (cp1252::canEncode(text) && cp1252::encode(text) != bytes)
        std::abort();
    const QString wide = QString::fromUtf8(bytes);
    const QByteArray encoded = cp1252::encode(wide);
    if (cp1252::canEncode(wide) && cp1252::decode(encoded) != wide)
        std::abort();
    return 0;
}
