// The rewriting of SQL texts: True and False become numbers outside literals, names and comments;
// a text without those words is left as it is; the marks found are the text's own.
#include "FuzzSupport.h"
#include "SqlText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(fuzzBytes(data, size));
    const QString rewritten = sqltext::rewriteBooleans(sql);
    if (!sql.contains(QLatin1String("true"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("false"), Qt::CaseInsensitive) && rewritten != sql)
        std::abort();
    const sqltext::ParamTargets targets = sqltext::paramTargets(sql);
    if (targets.columns.size() > sql.count(u'?'))
        std::abort();
    sqltext::isBlankTail(fuzzBytes(data, size).constData());
    return 0;
}
