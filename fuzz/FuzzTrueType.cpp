// TrueType programs of any content: refused, or read and subset.
#include "FuzzSupport.h"
#include "TrueTypeFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TrueTypeFont font;
    if (!font.load(fuzzFile(fuzzBytes(data, size), ".ttf")))
        return 0;
    font.markUsed(QByteArray("Aa\xE8 0", 5));
    font.subset();
    return 0;
}
