// The clock that stamps an export (its header, each declaration's records, the history): the local
// wall time, in a zone with a half-hour offset and summer time as in one without.
#include "SystemServices.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class FusoOrario
{
public:
    explicit FusoOrario(const char *tz) : m_prima(qgetenv("TZ")), m_aveva(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~FusoOrario()
    {
        if (m_aveva)
            qputenv("TZ", m_prima);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_prima;
    bool m_aveva;
};

TEST(OrologioTest, NowIsTheLocalWallTime)
{
    for (const char *tz : {"UTC", "Europe/Rome", "Australia/Adelaide", "America/St_Johns"}) {
        const FusoOrario fuso(tz);
        // the zone is read again at the next whole second
        const qint64 inizio = QDateTime::currentSecsSinceEpoch();
        while (QDateTime::currentSecsSinceEpoch() == inizio)
            ;
        for (int i = 0; i < 3; ++i) {
            const QDateTime prima = QDateTime::currentDateTime();
            const QDateTime ora = SystemServices::now();
            const QDateTime dopo = QDateTime::currentDateTime();
            EXPECT_EQ(ora.timeSpec(), Qt::UTC) << tz;
            const QDateTime da(prima.date(), prima.time(), Qt::UTC), a(dopo.date(), dopo.time(), Qt::UTC);
            EXPECT_TRUE(da <= ora && ora <= a)
                << tz << " " << ora.toString(Qt::ISODateWithMs).toStdString() << " not within "
                << da.toString(Qt::ISODateWithMs).toStdString() << " .. "
                << a.toString(Qt::ISODateWithMs).toStdString();
        }
    }
}

} // namespace
