#include "Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(cp1252::encode(cp1252::decode(all)), all);
}

TEST(Cp1252, MapsTheHighRangeAndRefusesTheRest)
{
    EXPECT_EQ(cp1252::decode(QByteArray("\x80\x92\xE8", 3)), QString::fromUtf8("€’è"));
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("€àÈ")), QByteArray("\x80\xE0\xC8", 3));
    EXPECT_TRUE(cp1252::canEncode(QString::fromUtf8("Società Perù €")));
    EXPECT_FALSE(cp1252::canEncode(QString::fromUtf8("Łódź")));
    EXPECT_FALSE(cp1252::canEncode(QChar(0x4E2D)));
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("aŁb")), QByteArray("a?b"));
    // one character beyond the basic plane is one "?", though written in two halves; a lone half
    // is a character of its own
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("a\U0001F600b")), QByteArray("a?b"));
    EXPECT_EQ(cp1252::encode(QString(QChar(0xD83D)) + u'b'), QByteArray("?b"));
    EXPECT_EQ(cp1252::encode(QString(QChar(0xDE00)) + QChar(0xD83D)), QByteArray("??"));
}

TEST(Cp1252, NamesWhatItCannotHoldByItsCode)
{
    EXPECT_EQ(cp1252::encodeNamed(QString::fromUtf8("SPÓŁKA €")), QByteArray("SP\xD3[U+0141]KA \x80"));
    EXPECT_EQ(cp1252::encodeNamed(QString::fromUtf8("Ōsaka 北 \U0001F600")),
              QByteArray("[U+014C]saka [U+5317] [U+1F600]"));
    EXPECT_EQ(cp1252::encodeNamed(QString(QChar(0xDE00)) + u'b'), QByteArray("[U+DE00]b"));
    // a control character is named the same way, though the code page has a byte for it: a text
    // holding it never carries it raw
    struct Case
    {
        QString testo;
        QByteArray atteso;
    };
    const Case cases[] = {
        {QStringLiteral("VIA\tROMA") + QChar(0), "VIA[U+0009]ROMA[U+0000]"},
        {QStringLiteral("A\r\nB\x1B"), "A[U+000D][U+000A]B[U+001B]"},
        {QString(QChar(0x7F)) + QChar(0x81) + QChar(0x9D), "[U+007F][U+0081][U+009D]"},
        // the characters of the code page's high range are no controls
        {QString::fromUtf8("€‚ŠŸ\u00A0"), QByteArray("\x80\x82\x8A\x9F\xA0")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cp1252::encodeNamed(c.testo), c.atteso) << c.testo.toStdString();
    // the plain encoding keeps every byte of the code page
    EXPECT_EQ(cp1252::encode(QStringLiteral("A\tB")), QByteArray("A\tB"));
}

// A failed comparison of texts or of a file's bytes prints them as text in quotes, with the bytes and
// control characters that have no printable form spelled out, in every test program.
TEST(Cp1252, FailuresPrintTextAndBytesAsText)
{
    EXPECT_EQ(::testing::PrintToString(QString::fromUtf8("Perù \"A\"\r")), "\"Perù \\\"A\\\"\\u000d\"");
    EXPECT_EQ(::testing::PrintToString(QByteArray("AA;Peru\xF9\r\n", 10)), "\"AA;Peru\\xf9\\r\\n\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
              "{ \"a\", \"b\" }");
}
