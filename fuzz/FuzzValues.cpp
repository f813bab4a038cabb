// Conversions of texts to numbers and dates and the formats of values: any text either converts or
// raises the program's own error, never anything else.
#include "AppError.h"
#include "Conversions.h"
#include "Format.h"
#include "FuzzSupport.h"
#include "Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray first, second;
    fuzzSplit(fuzzBytes(data, size), &first, &second);
    const QString text = QString::fromUtf8(first);
    const QString pattern = QString::fromUtf8(second);
    conv::parseNumber(text);
    conv::parseDate(text);
    conv::isNumeric(Value(text));
    conv::isDate(Value(text));
    try {
        conv::val(text);
    } catch (const AppError &) {
    }
    const Value v(text);
    const auto attempt = [](auto f) {
        try {
            f();
        } catch (const AppError &) {
        }
    };
    attempt([&] { v.toDouble(); });
    attempt([&] { v.toLong(); });
    attempt([&] { v.toCurrency(); });
    attempt([&] { v.toBool(); });
    attempt([&] { formatValue(Value(v.toDate()), pattern); });
    attempt([&] { formatValue(Value(v.toDouble()), pattern); });
    attempt([&] { formatValue(Value(v.toCurrency()), pattern); });
    attempt([&] { formatValue(v, pattern); });
    return 0;
}
