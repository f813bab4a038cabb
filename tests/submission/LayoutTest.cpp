#include "SubmissionLayout.h"

#include "Connection.h"
#include "LetturaRecord.h"
#include "SubmissionRecord.h"
#include "TestPaths.h"
#include "expClass.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace submission;

// The record lengths of the file's layout; every laid-out type must add up to its length.
TEST(SubmissionLayout, EveryTypeHasItsLengthAndItsFieldsAddUpToIt)
{
    const std::pair<const char *, int> lengths[] = {
        {"XX", 482}, {"AA", 338}, {"AB", 257}, {"BA", 217}, {"BB", 278}, {"BC", 83},
        {"BD", 245}, {"BE", 268}, {"DA", 93},  {"DB", 221}, {"RA", 160}, {"RB", 72},
        {"RC", 238}, {"RD", 469}, {"RE", 245}, {"RF", 271}, {"VC", 225}, {"VD", 69},
        {"VE", 235}, {"VF", 466}, {"VG", 242}, {"VH", 268}, {"IA", 123}, {"IB", 65},
        {"IC", 231}, {"ID", 464}, {"IE", 238}, {"IF", 264}, {"MA", 342}};
    ASSERT_EQ(recordLayouts().size(), 29);
    for (const auto &[type, length] : lengths) {
        const RecordLayout *r = recordLayout(type);
        ASSERT_NE(r, nullptr) << type;
        EXPECT_EQ(r->length, length) << type;
        if (r->fields.isEmpty())
            continue;
        int next = 1;
        for (const FieldSpec &f : r->fields) {
            EXPECT_EQ(f.start, next) << type << " " << f.name;
            next += f.width + 1;
        }
        EXPECT_EQ(next - 1, length) << type;
    }
    // the record types in the order of the header's counts, the order of the list above
    for (int k = 0; k < CounterCount; ++k) {
        EXPECT_STREQ(CounterTypes[k], lengths[k + 1].first) << k;
        EXPECT_EQ(recordLayout(CounterTypes[k])->counter, k);
    }
    // the header's constants that the reader checks a file by
    const RecordLayout &xx = *recordLayout("XX");
    EXPECT_EQ(xx.length, HeaderLength);
    ASSERT_STREQ(xx.fields.at(5).name, "totaleRecord");
    EXPECT_EQ(xx.fields.at(5).start - 1, HeaderLeadLength);
}

// Every column the layout names is a column of its record's table in the delivered database, of a
// type the field's kind is stored in; a text is no wider than its column, but for the EMAS number,
// a text stored in a whole-number column (the verification checks that it is one), and a coded
// field, whose column stores the number of its value.
TEST(SubmissionLayout, TheColumnsOfTheFieldsAreColumnsOfTheirTables)
{
    Connection cnn;
    cnn.open(testPaths::builtDb(), Connection::Mode::ReadOnly);
    int colonne = 0;
    for (const RecordLayout &r : recordLayouts())
        for (const FieldSpec &f : r.fields) {
            if (f.colonna.isEmpty())
                continue;
            ++colonne;
            const std::string nome = r.type.toStdString() + " " + f.name;
            ASSERT_NE(r.tabella, nullptr) << nome;
            const FieldTypeInfo t = cnn.columnType(QLatin1String(r.tabella), QString::fromLatin1(f.colonna));
            switch (f.kind) {
            case FieldKind::Text:
                if (!f.valori.isEmpty()) {
                    // a coded field: its column stores the number of its value
                    EXPECT_EQ(t.type, FieldType::Long) << nome;
                } else if (qstrcmp(f.name, "emasNumb") == 0) {
                    EXPECT_EQ(t.type, FieldType::Long) << nome;
                } else {
                    EXPECT_EQ(t.type, FieldType::Text) << nome;
                    EXPECT_GE(t.width, f.width) << nome;
                }
                break;
            case FieldKind::Number:
                EXPECT_TRUE(t.type == FieldType::Long || t.type == FieldType::Currency) << nome;
                break;
            case FieldKind::Flag:
                EXPECT_TRUE(t.type == FieldType::Boolean || t.type == FieldType::Long) << nome;
                break;
            case FieldKind::Date:
                EXPECT_EQ(t.type, FieldType::Date) << nome;
                break;
            case FieldKind::Quantity:
                EXPECT_EQ(t.type, FieldType::Currency) << nome;
                break;
            case FieldKind::Unit:
                EXPECT_EQ(t.type, FieldType::Long) << nome;
                break;
            case FieldKind::Fixed:
                ADD_FAILURE() << nome << ": a constant is no column";
                break;
            }
        }
    EXPECT_GT(colonne, 0);
}

TEST(SubmissionLayout, PositionsOfTheLayoutTables)
{
    // a few fields whose positions the layout gives explicitly
    struct Case
    {
        const char *type;
        int index;
        int start;
        int width;
    };
    const Case cases[] = {{"XX", 5, 31, 8},    {"XX", 6, 40, 5},   {"XX", 33, 202, 5}, {"XX", 35, 214, 16},
                          {"XX", 45, 452, 30}, {"AA", 4, 42, 6},   {"AA", 27, 330, 8}, {"AB", 12, 70, 8},
                          {"AB", 19, 134, 1},  {"AB", 36, 248, 9}, {"MA", 6, 49, 11},  {"MA", 46, 329, 11}};
    for (const Case &c : cases) {
        const FieldSpec &f = recordLayout(c.type)->fields.at(c.index);
        EXPECT_EQ(f.start, c.start) << c.type << " " << c.index << " " << f.name;
        EXPECT_EQ(f.width, c.width) << c.type << " " << c.index << " " << f.name;
    }
}

TEST(SubmissionLayout, ControlCodeHasFourDigitsAndFollowsBothInputs)
{
    const QByteArray lead = "XX;6.00/14;01;20150207;140309;";
    const int code = codiceControllo(lead, 12);
    EXPECT_GE(code, 0);
    EXPECT_LT(code, 10000);
    EXPECT_EQ(code, codiceControllo(lead, 12));
    EXPECT_NE(code, codiceControllo(lead, 13));
    EXPECT_NE(code, codiceControllo("XX;6.00/14;01;20150207;140310;", 12));
}

// The write rules of the field kinds, through a record of type DB (texts, numbers, quantity and unit).
TEST(SubmissionRecord, FieldKindsAreWrittenByTheirRules)
{
    struct Case
    {
        const char *what;
        Value value;
        QByteArray expected;
    };
    const Case texts[] = {
        {"null text", Value::null(), "      ;"},
        {"cut", Value(QStringLiteral("ABCDEFGH")), "ABCDEF;"},
        // a control character, which the file's verification refuses, is never
        // dropped: it stands as "?", as a character the code page lacks, and the
        // record refuses the value
        {"CR LF", Value(QStringLiteral("A\r\nB")), "A??B  ;"},
        {"controls", Value(QStringLiteral("A\tB\x1B\aC") + QChar(0x85) + u'D' + QChar(0) + u'E'), "A?B??C;"},
        {"controls take room", Value(QStringLiteral("\t\t\tABCDEFG")), "???ABC;"},
        {"code page", Value(QStringLiteral("CAFFÈ")), "CAFF\xC8 ;"}};
    for (const Case &c : texts)
        EXPECT_EQ(formattaTesto(c.value, 6) + ';', c.expected) << c.what;
    EXPECT_EQ(formattaQuantita(Currency::fromDouble(1234.5)), "0001234,500");
    EXPECT_EQ(formattaQuantita(Currency::fromDouble(12.3456)), "0000012,346");
    EXPECT_EQ(formattaQuantita(Currency()), "0000000,000");
    EXPECT_EQ(formattaQuantita(Currency::fromDouble(9999999.9994)), "9999999,999");
}

namespace {

// Writes every field of a BC record but `salvo`: the case writes that one.
void campiBC(SubmissionRecord &r, const char *salvo = "")
{
    for (const char *n : {"scheda", "modulo", "prvIstat", "comIstat", "Privati"})
        if (qstrcmp(n, salvo) != 0)
            r.numero(NomeCampo::daTesto(n), Value(1));
    if (qstrcmp("rifCod", salvo) != 0)
        r.testo("rifCod", Value("150101"));
    if (qstrcmp("qtaMod", salvo) != 0)
        r.quantita("qtaMod", Value(Currency::fromInt(1)), Value(1));
}

} // namespace

TEST(SubmissionRecord, QuantityAndUnitCells)
{
    struct Case
    {
        Value qta;
        Value umi;
        QByteArray expected;
    };
    const Case cases[] = {{Value(Currency()), Value(2), "0000000,000;0;"},
                          {Value::null(), Value(1), "0000000,000;0;"},
                          {Value(Currency::fromDouble(1234.5)), Value(1), "0001234,500;1;"},
                          {Value(Currency::fromDouble(0.5)), Value(2), "0000000,500;2;"},
                          // a quantity stored without a unit is in kilograms
                          {Value(Currency::fromDouble(3)), Value::null(), "0000003,000;1;"},
                          {Value(Currency::fromDouble(3)), Value(0), "0000003,000;1;"}};
    for (const Case &c : cases) {
        SubmissionRecord r("BC", QByteArray(39, ' '));
        campiBC(r, "qtaMod");
        r.quantita("qtaMod", c.qta, c.umi);
        EXPECT_EQ(r.line().right(14), c.expected);
    }
}

// The fields are set by name in any order: the layout puts them in their places and writes its
// constants, and a repeated name is told apart by its place among the fields of that name.
TEST(SubmissionRecord, FieldsByNameInAnyOrder)
{
    const QByteArray chiave = ";2014;RSSMRA80A01H501U;000000000000001;";
    auto ia = [&chiave](bool rovescio) {
        SubmissionRecord r("IA", chiave);
        const std::pair<const char *, int> moduli[] = {
            {"moduliRT", 1}, {"moduliDR", 2}, {"moduliTE", 3}, {"moduliMG", 4}};
        const char *quantita[] = {"qtaTerzi", "qtaGiac", "qtaAll", "qtaAcc"};
        for (int i = 0; i < 4; ++i) {
            const int k = rovescio ? 3 - i : i;
            r.numero(NomeCampo::daTesto(moduli[k].first), Value(moduli[k].second));
            r.quantita(NomeCampo::daTesto(quantita[k]), Value(Currency::fromInt(k + 1)), Value(2));
        }
        return r.line();
    };
    const QByteArray riga = ia(false);
    EXPECT_EQ(riga, ia(true));
    EXPECT_EQ(riga, "IA" + chiave +
                        "0000001,000;2;00001;00002;00003;00004;0;0000002,000;2;0000003,000;2;0000004,000;2;");

    // the materials record: slot 3 of 21 by its place
    SubmissionRecord ma("MA", chiave);
    ma.testo("sezione", Value("RIF")).testo("numero", Value("00"));
    for (int slot = 20; slot >= 0; --slot)
        ma.quantita({"materiale", slot}, Value(Currency::fromInt(slot == 3 ? 7 : 0)), Value(1));
    const FieldSpec &terzo = recordLayout("MA")->fields.at(KeyPrefixFields + 2 + 2 * 3);
    EXPECT_EQ(ma.line().mid(terzo.start - 1, 14), "0000007,000;1;");
}

TEST(SubmissionRecord, ValuesThatDoNotFitTheirFieldAreRefused)
{
    struct Case
    {
        const char *what;
        const char *field;
        std::function<void(SubmissionRecord &)> write;
    };
    const Case cases[] = {
        {"negative number", "scheda", [](SubmissionRecord &r) { r.numero("scheda", Value(-1)); }},
        {"too many digits", "scheda", [](SubmissionRecord &r) { r.numero("scheda", Value(10000)); }},
        {"quantity of ten million", "qtaMod",
         [](SubmissionRecord &r) { r.quantita("qtaMod", Value(Currency::fromInt(10000000)), Value(1)); }},
        {"negative quantity", "qtaMod",
         [](SubmissionRecord &r) { r.quantita("qtaMod", Value(Currency::fromInt(-1)), Value(1)); }},
        {"unknown unit", "qtaMod",
         [](SubmissionRecord &r) { r.quantita("qtaMod", Value(Currency::fromInt(1)), Value(7)); }},
        // a character the code page cannot hold, within the width written
        {"text outside the code page", "rifCod",
         [](SubmissionRecord &r) { r.testo("rifCod", Value(QString::fromUtf8("15Ł101"))); }},
        {"character beyond the basic plane", "rifCod",
         [](SubmissionRecord &r) { r.testo("rifCod", Value(QString::fromUtf8("\U0001F600"))); }}};
    for (const Case &c : cases) {
        SubmissionRecord r("BC", QByteArray(39, ' '));
        c.write(r);
        campiBC(r, c.field);
        try {
            r.line();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FieldError &e) {
            EXPECT_EQ(e.type, "BC") << c.what;
            EXPECT_EQ(e.field, c.field) << c.what;
            // the record up to the field, whatever order the fields were set in: it names the card
            const QVector<FieldSpec> &campi = recordLayout("BC")->fields;
            EXPECT_TRUE(std::any_of(campi.begin(), campi.end(), [&](const FieldSpec &f) {
                return qstrcmp(f.name, c.field) == 0 && f.start == e.line.size() + 1;
            })) << c.what;
            EXPECT_TRUE(e.line.startsWith("BC")) << c.what;
        }
    }
    // what the width cuts off is not written: no character of it matters
    SubmissionRecord r("BC", QByteArray(39, ' '));
    r.testo("rifCod", Value(QString::fromUtf8("150101Ł")));
    campiBC(r, "rifCod");
    EXPECT_NO_THROW(r.line());
}

// A record written against its layout stops at once, naming the record and the field, as a fault of
// the program that writes it: the message says so, and names no value of the user's.
TEST(SubmissionRecord, ARecordWrittenAgainstItsLayoutIsRefused)
{
    struct Case
    {
        const char *what;
        const char *type;
        std::function<void(SubmissionRecord &)> write;
        QByteArray field;
        const char *descrizione;
    };
    const Case cases[] = {
        {"wrong kind", "BC", [](SubmissionRecord &r) { r.testo("scheda", Value(1)); }, "scheda",
         "nel record BC il campo scheda è stato compilato come un campo di altro tipo"},
        {"a name the record does not have", "BC", [](SubmissionRecord &r) { r.testo("ragSoc", Value()); },
         "ragSoc", "il record BC non ha il campo ragSoc"},
        {"a field set twice", "BC",
         [](SubmissionRecord &r) { r.numero("scheda", Value(1)).numero("scheda", Value(2)); }, "scheda",
         "nel record BC il campo scheda è stato compilato due volte"},
        {"a repeated name past its last field", "MA",
         [](SubmissionRecord &r) {
             r.quantita({"materiale", 21}, Value(), Value());
         },
         "materiale 22", "il record MA non ha il campo materiale 22"},
        {"a quantity without its unit cell", "BC",
         [](SubmissionRecord &r) { r.quantita("qtaMod", Value(Currency::fromInt(1))); }, "qtaMod",
         "nel record BC la quantità qtaMod è stata compilata senza la sua unità di misura"},
        {"a unit cell for a quantity that has none", "BD",
         [](SubmissionRecord &r) { r.quantita("qtaDiscarica", Value(), Value()); }, "qtaDiscarica",
         "nel record BD la quantità qtaDiscarica, che non ha unità di misura, ne ha ricevuta una"},
        {"fields missing", "BC",
         [](SubmissionRecord &r) {
             r.numero("scheda", Value(1));
             r.line();
         },
         "rifCod", "nel record BC il campo rifCod non è stato compilato"},
        // a writer that forgets one field of a module record (the last of its counterpart), or asks
        // for the header's lead before setting its fields
        {"the last field of the counterpart never set", "BB",
         [](SubmissionRecord &r) {
             r.numero("scheda", Value(1)).testo("rifCod", Value("150101")).testo("tipoModulo", Value("RT"));
             r.numero("modulo", Value(1)).testo("codFisc", Value()).testo("ragSoc", Value());
             r.numero("prvIstat", Value()).numero("comIstat", Value()).testo("via", Value());
             r.testo("civico", Value()).testo("cap", Value()).quantita("qtaMod", Value(), Value());
             r.testo("nazDesc", Value()).flag("Privati", Value()).quantita("qtaSmalt", Value(), Value());
             r.quantita("qtaDep", Value(), Value()).quantita("qta191", Value(), Value());
         },
         "regCE", "nel record BB il campo regCE non è stato compilato"},
        {"the header's lead asked for before its fields", "XX",
         [](SubmissionRecord &r) { r.primaDi("totaleRecord"); }, "data",
         "nel record XX il campo data non è stato compilato"},
        {"the key prefix is the record's own", "BC", [](SubmissionRecord &r) { r.testo("codFisc", Value()); },
         "codFisc", "il record BC non ha il campo codFisc"}};
    for (const Case &c : cases) {
        SubmissionRecord r(c.type, c.type == QByteArray("XX") ? QByteArray() : QByteArray(39, ' '));
        try {
            c.write(r);
            r.line();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FieldError &e) {
            EXPECT_EQ(e.type, c.type) << c.what;
            EXPECT_EQ(e.field, c.field) << c.what;
            EXPECT_EQ(descrizioneGuasto(e), QString::fromUtf8(c.descrizione)) << c.what;
        }
    }
}

// The export stopped by a value names the value and blames the declaration's data; stopped by a
// record written against its layout, it says that the program is at fault, with the record and the
// field, and names no value.
TEST(SubmissionRecord, AnExportStoppedByTheProgramSaysSo)
{
    const QString chi = QStringLiteral("ROSSI SRL (codice fiscale 01234567897)");
    const FieldError valore{"BB", "qtaMod", QStringLiteral("-40"), {}};
    const FieldError nonCompilato{"BB", "regCE", {}, {}, false, Guasto::NonCompilato};
    EXPECT_EQ(expClass::messaggioInterruzione(valore, chi),
              QString::fromUtf8("Esportazione interrotta: la dichiarazione di ROSSI SRL (codice fiscale "
                                "01234567897) ha nel record BB il valore \"-40\" che non può essere scritto "
                                "nel campo qtaMod."));
    EXPECT_EQ(
        expClass::messaggioInterruzione(nonCompilato, chi),
        QString::fromUtf8("Esportazione interrotta da un errore del programma, non dei dati: scrivendo "
                          "la dichiarazione di ROSSI SRL (codice fiscale 01234567897), nel record BB il "
                          "campo regCE non è stato compilato."));
    EXPECT_EQ(
        expClass::messaggioInterruzione(FieldError{"XX", "email", {}, {}, false, Guasto::NonCompilato},
                                        QString()),
        QString::fromUtf8("Esportazione interrotta da un errore del programma, non dei dati: scrivendo "
                          "l'intestazione del file, nel record XX il campo email non è stato compilato."));
}

// A trial collects every value that does not fit, in the order of the fields, each with the record up
// to its field, and writes a placeholder in its place.
TEST(SubmissionRecord, ATrialCollectsEveryBadValueInFieldOrder)
{
    QVector<FieldError> errori;
    SubmissionRecord r("BC", QByteArray(39, ' '));
    r.raccogliErrori(&errori);
    r.quantita("qtaMod", Value(Currency::fromInt(-5)), Value(1));
    r.numero("modulo", Value(123456));
    r.numero("scheda", Value(1)).testo("rifCod", Value("150101")).numero("prvIstat", Value(1));
    r.numero("comIstat", Value(1)).numero("Privati", Value(1));
    const QByteArray riga = r.line();
    ASSERT_EQ(errori.size(), 2);
    const RecordLayout &bc = *recordLayout("BC");
    const char *campi[] = {"modulo", "qtaMod"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(errori[i].field, campi[i]);
        EXPECT_EQ(errori[i].line, riga.left(errori[i].line.size()));
        auto f = std::find_if(bc.fields.begin(), bc.fields.end(),
                              [&](const FieldSpec &s) { return qstrcmp(s.name, campi[i]) == 0; });
        EXPECT_EQ(errori[i].line.size(), f->start - 1) << campi[i];
    }
    EXPECT_EQ(riga.size(), bc.length);
    EXPECT_TRUE(riga.contains(";00000;")); // the module number's placeholder
    EXPECT_TRUE(riga.endsWith("0000000,000;1;"));
}

namespace {

// A record of one field of `kind` holding `raw`, behind the key prefix's fields, read by `leggi`.
template <typename Leggi> auto leggiCampo(FieldKind kind, const QByteArray &raw, Leggi leggi)
{
    RecordLayout layout{"ZZ", 0, int(raw.size()), {}};
    for (int k = 0; k < KeyPrefixFields; ++k)
        layout.fields.append({"chiave", 1, 0, FieldKind::Fixed, Padding::None, ""});
    layout.fields.append({"campo", 1, int(raw.size()), kind, Padding::None, nullptr});
    const CampiLayout campi(layout);
    return leggi(CampiRecord(raw, campi));
}

} // namespace

// The read rules of the field kinds: every digit but "0" is a true flag; a number may carry a sign
// and more decimals than the layout writes; a date is read only when it names a day that exists.
TEST(LetturaRecord, FieldKindsAreReadByTheirRules)
{
    const auto flag = [](const QByteArray &raw) {
        return leggiCampo(FieldKind::Flag, raw, [](const CampiRecord &c) { return c.flag("campo"); });
    };
    const struct
    {
        QByteArray raw;
        bool vero;
    } flags[] = {{"1", true},  {"5", true},  {"9", true}, {"0", false},
                 {" ", false}, {"x", false}, {"-", false}};
    for (const auto &c : flags)
        EXPECT_EQ(flag(c.raw), c.vero) << c.raw.constData();

    const auto quantita = [](const QByteArray &raw) {
        return leggiCampo(FieldKind::Quantity, raw, [](const CampiRecord &c) { return c.quantita("campo"); });
    };
    const struct
    {
        QByteArray raw;
        qint64 decimillesimi;
    } quantita_[] = {
        {"0001234,500", 12345000},
        {"-000008,000", -80000},
        {"0001,234567", 12346},
        {"0000,000050", 0},
        {"0000,000150", 2},
        // around the plain form's bounds: eleven digits, four decimals, the comma's ends
        {"99999999999,9999", 999999999999999},
        {"123456789012,5", 1234567890125000},
        {"12,3456", 123456},
        {"12,34565", 123456},
        {"12,", 120000},
        {",5", 5000},
        {"+000003,000", 30000},
        {"   12,5    ", 125000},
        {"1.234,5", 12345000},
        {"00000000,00", 0},
        {"00000x0,000", 0},
        {"           ", 0},
        {"-", 0},
        {",", 0},
        {"9E300", 0},
    };
    for (const auto &c : quantita_)
        EXPECT_EQ(quantita(c.raw).raw(), c.decimillesimi) << c.raw.constData();

    const auto numero = [](const QByteArray &raw) {
        return leggiCampo(FieldKind::Number, raw, [](const CampiRecord &c) { return c.numero("campo"); });
    };
    const struct
    {
        QByteArray raw;
        qint32 valore;
    } numeri[] = {{"00012", 12}, {"-0005", -5}, {"12,5", 12},     {"13,5", 14},
                  {"  ", 0},     {"1x", 0},     {"4294967296", 0}};
    for (const auto &c : numeri)
        EXPECT_EQ(numero(c.raw), c.valore) << c.raw.constData();

    const auto data = [](const QByteArray &raw) {
        return leggiCampo(FieldKind::Date, raw, [](const CampiRecord &c) { return c.data("campo"); });
    };
    EXPECT_EQ(data("20150301").toDate().date(), QDate(2015, 3, 1));
    for (const QByteArray raw : {"20150230", "20151301", "00000000", "        ", "2015031 "})
        EXPECT_TRUE(data(raw).isNull()) << raw.constData();
    // a day that does not exist is told apart from a field that holds no date
    EXPECT_FALSE(giornoCampoData("20150230")->isValid());
    EXPECT_FALSE(giornoCampoData("00000000").has_value());
    EXPECT_EQ(giornoCampoData("20160229"), QDate(2016, 2, 29));

    // text: Windows-1252, control characters dropped wherever they stand, then the blanks of the
    // padding trimmed; a no-break space is a character of the text, which the writer wrote from the
    // stored value, and is kept where it stands
    const auto testo = [](const QByteArray &raw) {
        return leggiCampo(FieldKind::Text, raw, [](const CampiRecord &c) { return c.testo("campo"); });
    };
    const struct
    {
        QByteArray raw;
        QString testo;
    } testi[] = {
        {"ROSSI SRL", QStringLiteral("ROSSI SRL")},
        {"  ROSSI  SRL   ", QStringLiteral("ROSSI  SRL")},
        {"      ", QString()},
        {"\xA0"
         "CAFF\xC8\xA0",
         QString::fromUtf8("\u00A0CAFF\u00C8\u00A0")},
        {"\x80 5", QString::fromUtf8("\u20AC 5")},
        {QByteArray("A\x01"
                    "B\tC\0D",
                    7),
         QStringLiteral("ABCD")},
        {"\x01 X \x1F", QStringLiteral("X")},
        {"X\x81Y\x7F", QStringLiteral("XY")},
        // long fields, read eight bytes at a time: a character to drop or to decode in any place of a
        // block, blanks past and across the blocks' bounds
        {"FORNITORE 12 SPA" + QByteArray(44, ' '), QStringLiteral("FORNITORE 12 SPA")},
        {QByteArray(17, ' ') + "VIA APPIA" + QByteArray(9, ' '), QStringLiteral("VIA APPIA")},
        {QByteArray(60, ' '), QString()},
        {"ABCDEFGHIJKLMN\x1FOPQRSTUVWXYZ", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")},
        {"ABCDEFG\x7F" + QByteArray(8, ' '), QStringLiteral("ABCDEFG")},
        {"ABCDEFGHIJKLMNO\xC8" + QByteArray(8, ' '), QString::fromUtf8("ABCDEFGHIJKLMNO\u00C8")},
        {"ABCDEFGH\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0", QString::fromUtf8("ABCDEFGH") + QString(8, QChar(0xA0))},
        {"ABCDEFGH\xA0" + QByteArray(7, ' '), QString::fromUtf8("ABCDEFGH\u00A0")},
    };
    for (const auto &c : testi)
        EXPECT_EQ(testo(c.raw), c.testo) << c.raw.toHex().constData();

    // a line shorter than its layout reads as blanks, its last field cut where the line ends
    RecordLayout corto{"ZZ", 0, 20, {}};
    for (int k = 0; k < KeyPrefixFields; ++k)
        corto.fields.append({"chiave", 1, 0, FieldKind::Fixed, Padding::None, ""});
    corto.fields.append({"a", 1, 8, FieldKind::Text, Padding::None, nullptr});
    corto.fields.append({"b", 9, 6, FieldKind::Quantity, Padding::None, nullptr});
    corto.fields.append({"c", 15, 6, FieldKind::Text, Padding::None, nullptr});
    const QByteArray riga = "ROSSI   0012,5";
    const CampiLayout campi(corto);
    const CampiRecord c(riga, campi);
    EXPECT_EQ(c.testo("a"), QStringLiteral("ROSSI"));
    EXPECT_EQ(c.quantita("b").raw(), 125000);
    EXPECT_TRUE(c.testoNull("c").isNull());
}

// The reader finds every field of every record type by its name, a repeated name (the cells of a
// block of operations or materials) by its occurrence, a unit cell through its quantity; a name, an
// occurrence or a kind the record does not have is refused at once.
TEST(LetturaRecord, EveryFieldIsFoundByItsName)
{
    for (const RecordLayout &r : recordLayouts()) {
        if (r.type == "XX")
            continue;
        const CampiLayout &campi = CampiLayout::di(r.type);
        QHash<QByteArray, int> volte;
        for (int i = KeyPrefixFields; i < r.fields.size(); ++i) {
            const FieldSpec &f = r.fields[i];
            if (f.kind == FieldKind::Unit)
                continue;
            const int volta = volte[f.name]++;
            EXPECT_EQ(campi.indice(NomeCampo::daTesto(f.name), volta), i)
                << r.type.constData() << " " << f.name << " " << volta;
        }
        for (auto it = volte.cbegin(); it != volte.cend(); ++it)
            EXPECT_THROW(campi.indice(NomeCampo::daTesto(it.key().constData()), it.value()), std::logic_error)
                << r.type.constData() << " " << it.key().constData();
        EXPECT_THROW(campi.indice("nessunCampo"), std::logic_error) << r.type.constData();
    }
    EXPECT_THROW(CampiLayout::di("ZZ"), std::logic_error);

    // the materials record: 21 quantities of one name, each with its unit cell
    QByteArray riga = QByteArray(recordLayout("MA")->length, ' ');
    const auto scrivi = [&riga](const FieldSpec &f, const QByteArray &v) {
        riga.replace(f.start - 1, f.width, v);
    };
    const RecordLayout &ma = *recordLayout("MA");
    for (int slot = 0; slot < 21; ++slot) {
        const int q = CampiLayout::di("MA").indice("materiale", slot);
        scrivi(ma.fields[q], QByteArray::number(slot).rightJustified(7, '0') + ",500");
        scrivi(ma.fields[q + 1], slot % 2 ? "2" : "1");
    }
    scrivi(ma.fields[CampiLayout::di("MA").indice("sezione")], "TRA");
    const CampiRecord c(riga, "MA");
    EXPECT_EQ(c.testo("sezione"), QStringLiteral("TRA"));
    for (int slot = 0; slot < 21; ++slot) {
        EXPECT_EQ(c.quantita("materiale", slot).raw(), slot * 10000 + 5000) << slot;
        EXPECT_EQ(c.unita("materiale", slot), slot % 2 ? 2 : 1) << slot;
    }
    // a field read as another kind, a unit asked of a field that has none
    EXPECT_THROW(c.quantita("sezione"), std::logic_error);
    EXPECT_THROW(c.numero("materiale"), std::logic_error);
    EXPECT_THROW(c.unita("sezione"), std::logic_error);
    EXPECT_THROW(c.quantita("materiale", 21), std::logic_error);
}
