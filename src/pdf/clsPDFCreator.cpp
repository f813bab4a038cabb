#include "clsPDFCreator.h"

#include "AppError.h"
#include "Cp1252.h"
#include "FileWrite.h"
#include "ProgramFolder.h"
#include "TrueTypeFont.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

QString filePdf;

namespace {

const char *const kSource = "clsPDFCreator";

// Fixed texts of the information dictionary.
const char *const infoAuthor = "Vek";
const char *const infoCreator = "Vek";
const char *const infoProducer = "Vek clsPDFCreator";

// Run-time error numbers of the file system and of memory.
constexpr qint32 kFileAccessError = 75;
constexpr qint32 kOutOfMemory = 7;

// Output is handed to the device in blocks of this size.
constexpr qsizetype kFlushSize = 1 << 16;

// The zlib settings of the content streams and font programs: the fastest level, whose output on a
// page's many alike operators is within a few per cent of the default level's at three quarters of
// its time, and a hash table of 2^13 entries (memory level 6) instead of 2^15, which a page of a few
// kilobytes fills as well and which every stream clears again.
constexpr int kDeflateLevel = 1;
constexpr int kDeflateMemLevel = 6;

AppError orderError(const char *operation, const char *reason)
{
    return AppError(AppError::InvalidProcedureCall,
                    QStringLiteral("%1: %2").arg(QLatin1String(operation), QLatin1String(reason)),
                    QLatin1String(kSource));
}

// Writes value rounded to `decimals` places (ties to even, on the value exactly as held) with at most
// `significant` significant digits, without exponent, trailing zeros or a point for whole numbers,
// and with "." whatever the locale. Answers the number of characters written into out (64 bytes).
int formatInto(char *out, double value, int decimals, int significant)
{
    if (!std::isfinite(value)) // a length beyond single precision, as the conversion to points can give
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"), QLatin1String(kSource));
    char *const end = out + 64;
    auto result = std::to_chars(out, end, value, std::chars_format::fixed, decimals);
    char *point = std::find(out, result.ptr, '.');
    const int integerDigits = int(point - out) - (out[0] == '-' ? 1 : 0);
    if (integerDigits + decimals > significant && decimals > 0) {
        const int places = std::max(0, significant - integerDigits);
        result = std::to_chars(out, end, value, std::chars_format::fixed, places);
        point = std::find(out, result.ptr, '.');
    }
    char *last = result.ptr;
    if (point != result.ptr) {
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    // A value that rounds to zero is written "0", never "-0".
    if (last - out == 2 && out[0] == '-' && out[1] == '0') {
        out[0] = '0';
        return 1;
    }
    return int(last - out);
}

} // namespace

clsPDFCreator::Environment &clsPDFCreator::environment()
{
    static Environment instance;
    return instance;
}

// The deflate state of the content streams, made once per writer and reset for each stream.
struct clsPDFCreator::Deflater
{
    z_stream zs{};
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&zs);
    }
};

clsPDFCreator::clsPDFCreator() : m_title(QStringLiteral("(senza titolo)")) {}

// An instance destroyed before ClosePDFFile leaves no file: the QSaveFile is never committed.
clsPDFCreator::~clsPDFCreator() = default;

// ---- settings -------------------------------------------------------------------------------------

void clsPDFCreator::setPaperSize(qint32 value)
{
    m_paperSize = value;
    switch (value) {
    case 0:
        m_paperWidth = 595.2f;
        m_paperHeight = 842.0f;
        break;
    case 1:
        m_paperWidth = 842.0f;
        m_paperHeight = 1190.5f;
        break;
    case 2:
        m_paperWidth = 612.0f;
        m_paperHeight = 792.0f;
        break;
    case 3:
        m_paperWidth = 612.0f;
        m_paperHeight = 864.0f;
        break;
    default:
        break;
    }
}

void clsPDFCreator::setPaperWidth(float value)
{
    m_paperWidth = toPoints(value);
    m_paperSize = 255;
}

void clsPDFCreator::setPaperHeight(float value)
{
    m_paperHeight = toPoints(value);
    m_paperSize = 255;
}

void clsPDFCreator::setMargin(float value)
{
    m_margin = toPoints(value);
}

// ---- file -----------------------------------------------------------------------------------------

void clsPDFCreator::InitPDFFile(QString &strFileName)
{
    if (strFileName.isEmpty()) {
        const Environment &env = environment();
        const QDateTime now = env.clock ? env.clock() : QDateTime::currentDateTime();
        const int digit = env.randomDigit ? env.randomDigit() : int(QRandomGenerator::global()->bounded(10));
        const QString digits = QString::number(now.date().day()) + now.toString(QStringLiteral("HHmmss")) +
                               QString::number(digit);
        const QString folder = env.folder.isEmpty() ? ProgramFolder::executableFolder() : env.folder;
        strFileName = QDir::cleanPath(
            folder + QStringLiteral("/vek_") + QString::number(env.processingYear) + QStringLiteral("_prn_") +
            QString::number(digits.toLongLong(), 16).toUpper() + QStringLiteral(".pdf"));
    }
    m_fileName = strFileName;
    auto file = std::make_unique<QSaveFile>(strFileName);
    if (!file->open(QIODevice::WriteOnly))
        throw AppError(kFileAccessError, filewrite::errorText(strFileName, *file), QLatin1String(kSource));
    open(file.get());
    m_saveFile = std::move(file);
    writeHead();
    filePdf = strFileName;
}

void clsPDFCreator::InitPDFFile(QIODevice &device)
{
    m_fileName.clear();
    open(&device);
    writeHead();
}

// Starts a new document on device. A file still open from an earlier InitPDFFile is dropped
// unfinished, and the document starts from nothing; the settings stay.
void clsPDFCreator::open(QIODevice *device)
{
    m_saveFile.reset();
    m_device = device;
    resetDocument();
}

void clsPDFCreator::resetDocument()
{
    m_buffer.clear();
    m_buffer.reserve(kFlushSize + 4096);
    m_written = 0;
    m_stream = Stream::None;
    m_pageCount = 0;
    m_pageKids.clear();
    m_fontResources.clear();
    m_imageResources.clear();
    m_formResources.clear();
    m_resourcesObject = 0;
    m_pagesObject = 0;
    m_formCount = 0;
    m_lastObject = 0;
    m_streamStart = 0;
    m_fontCount = 0;
    m_charSpacing = 0;
    m_wordSpacing = 0;
    m_horizontalScaling = 0;
    m_xrefEntries.clear();
    m_formObjects.clear();
    m_fonts.clear();
    m_lastFont = -1;
}

void clsPDFCreator::writeHead()
{
    writeLine("%PDF-1.3");

    const Environment &env = environment();
    const QDateTime now = env.clock ? env.clock() : QDateTime::currentDateTime();
    m_lastObject = 0;
    qint32 info = 1;
    beginIndirectObj(info);
    QByteArray item = "<<\r/Title (" + escapeText(cp1252::encode(m_title)) + ")\r";
    item += "/Author (" + escapeText(infoAuthor) + ")\r";
    item += "/Creator  (" + escapeText(infoCreator) + ")\r";
    item += "/Producer (" + escapeText(infoProducer) + ")\r";
    item += "/CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "+01'00')\r>>";
    writeLine(item);
    endIndirectObj();

    qint32 catalog = 2;
    beginIndirectObj(catalog);
    writeLine("<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLayout /OneColumn\r/PageMode /UseNone\r/Lang (it) \r"
              "/ViewerPreferences << /HideToolbar false /DisplayDocTitle true /HideWindowUI false >>\r>>");
    endIndirectObj();

    // Objects 3 (page tree root) and 4 (resources) are written by ClosePDFFile.
    m_lastObject = 4;
    m_xrefEntries.resize(4, -1);
}

void clsPDFCreator::ClosePDFFile()
{
    requireOpen("ClosePDFFile");
    requireNoStream("ClosePDFFile");

    writeFontPrograms();

    qint32 number = 4;
    m_resourcesObject = qint16(beginIndirectObj(number));
    QByteArray item = "<<\r";
    if (!m_fontResources.isEmpty())
        item += "/Font <<\r" + m_fontResources + ">>\r";
    item += "/ProcSet [/PDF /Text";
    if (!m_imageResources.isEmpty())
        item += " /ImageB /ImageC /ImageI";
    item += " ]\r";
    if (!m_imageResources.isEmpty() || !m_formResources.isEmpty())
        item += "/XObject <<\r" + m_imageResources + '\r' + m_formResources + ">>\r";
    item += ">>";
    writeLine(item);
    endIndirectObj();

    number = 3;
    m_pagesObject = qint16(beginIndirectObj(number));
    item = "<<\r/Type /Pages\r/Count " + QByteArray::number(m_pageCount) + '\r';
    item += "/MediaBox [0 0 " + formatNumber(m_paperWidth, 3) + ' ' + formatNumber(m_paperHeight, 3) + "]\r";
    item += "/CropBox [" + formatNumber(m_margin, 3) + ' ' + formatNumber(m_margin, 3) + ' ' +
            formatNumber(m_paperWidth - m_margin, 3) + ' ' + formatNumber(m_paperHeight - m_margin, 3) +
            "]\r";
    item += (m_orientation == 1 ? "/Rotate 90\r" : "\r");
    item += "/Kids [" + m_pageKids + " ]\r";
    item += "/Resources " + QByteArray::number(m_resourcesObject) + " 0 R\r>>";
    writeLine(item);
    endIndirectObj();

    const qint64 xref = position();
    writeLine("xref");
    writeLine("0 " + QByteArray::number(m_lastObject + 1));
    writeLine("0000000000 65535 f");
    char entry[32];
    for (qint64 offset : m_xrefEntries) {
        if (offset < 0)
            throw AppError(AppError::InvalidProcedureCall, QStringLiteral("ClosePDFFile: oggetto mancante"),
                           QLatin1String(kSource));
        std::snprintf(entry, sizeof entry, "%010lld 00000 n", static_cast<long long>(offset));
        writeLine(entry);
    }
    writeLine("trailer\r<<\r/Size " + QByteArray::number(m_lastObject + 1) +
              "\r/Info 1 0 R\r/Root 2 0 R\r>>");
    writeLine("startxref\r" + QByteArray::number(xref));
    writeLine("%%EOF\r");
    flush();

    m_device = nullptr;
    if (m_saveFile) {
        const std::unique_ptr<QSaveFile> file = std::move(m_saveFile);
        QString error;
        if (!filewrite::commit(*file, &error))
            throw AppError(kFileAccessError, error, QLatin1String(kSource));
    }
}

// The programs of the embedded fonts, as subsets of the characters drawn, under the numbers their
// descriptors reserved, deflated like the content streams.
void clsPDFCreator::writeFontPrograms()
{
    for (LoadedFont &font : m_fonts) {
        if (!font.program)
            continue;
        const QByteArray program = font.program->subset();
        deflateInto(program.constData(), program.size());
        beginIndirectObj(font.programObject);
        writeLine("<< /Length " + QByteArray::number(m_packed.size()) + " /Length1 " +
                  QByteArray::number(program.size()) + " /Filter /FlateDecode >>\rstream");
        put(m_packed);
        endItem();
        writeLine("endstream");
        endIndirectObj();
    }
}

// ---- output ---------------------------------------------------------------------------------------

void clsPDFCreator::writeLine(const QByteArray &text)
{
    put(text);
    endItem();
}

// Inside a page or form object nothing is handed to the device: the stream's operators stay in the
// buffer until endStream replaces them with their deflated form.
void clsPDFCreator::put(const char *text, qsizetype length)
{
    m_buffer.append(text, length);
    if (m_buffer.size() >= kFlushSize && m_stream == Stream::None)
        flush();
}

// The text of a string operand: the bytes with a backslash before every backslash and parenthesis.
void clsPDFCreator::putEscaped(const QByteArray &text)
{
    const char *run = text.constData();
    const char *const end = run + text.size();
    for (const char *c = run; c != end; ++c) {
        if (*c == '\\' || *c == '(' || *c == ')') {
            put(run, c - run);
            put("\\", 1);
            run = c;
        }
    }
    put(run, end - run);
}

void clsPDFCreator::putNumber(double value)
{
    char text[64];
    put(text, formatInto(text, value, 3, 15));
}

void clsPDFCreator::putNumber(float value)
{
    char text[64];
    put(text, formatInto(text, double(value), 3, 7));
}

void clsPDFCreator::putInteger(qint64 value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    put(text, result.ptr - text);
}

void clsPDFCreator::flush()
{
    if (m_buffer.isEmpty() || !m_device)
        return;
    if (m_device->write(m_buffer) != m_buffer.size()) {
        if (m_saveFile)
            throw AppError(kFileAccessError, filewrite::errorText(m_fileName, *m_saveFile),
                           QLatin1String(kSource));
        throw AppError(kFileAccessError,
                       QStringLiteral("Impossibile scrivere il file PDF: %1").arg(m_device->errorString()),
                       QLatin1String(kSource));
    }
    m_written += m_buffer.size();
    m_buffer.clear();
}

qint32 clsPDFCreator::beginIndirectObj(qint32 &number)
{
    if (number == 0)
        number = m_lastObject + 1;
    if (number > m_lastObject)
        m_lastObject = number;
    if (m_xrefEntries.size() < size_t(m_lastObject))
        m_xrefEntries.resize(size_t(m_lastObject), -1);
    m_xrefEntries[size_t(number) - 1] = position();
    putInteger(number);
    writeLine(" 0 obj");
    return number;
}

qint32 clsPDFCreator::beginIndirectObj()
{
    qint32 number = 0;
    return beginIndirectObj(number);
}

void clsPDFCreator::endIndirectObj()
{
    writeLine("endobj");
}

QByteArray clsPDFCreator::formatNumber(double value, int decimals)
{
    char text[64];
    return QByteArray(text, formatInto(text, value, decimals, 15));
}

QByteArray clsPDFCreator::formatNumber(float value, int decimals)
{
    char text[64];
    return QByteArray(text, formatInto(text, double(value), decimals, 7));
}

QByteArray clsPDFCreator::escapeText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            out.append('\\');
        out.append(c);
    }
    return out;
}

float clsPDFCreator::toPoints(float value) const
{
    switch (m_scaleMode) {
    case 0:
        return value;
    case 1:
        return float(double(value) * 72.0);
    case 2:
        return float(double(value) * 72.0 / 25.4);
    case 3:
        return float(double(value) * 72.0 / 2.54);
    default:
        return 0.0f;
    }
}

float clsPDFCreator::fromPoints(float value) const
{
    switch (m_scaleMode) {
    case 0:
        return value;
    case 1:
        return float(double(value) / 72.0);
    case 2:
        return float(double(value) / 72.0 * 25.4);
    case 3:
        return float(double(value) / 72.0 * 2.54);
    default:
        return 0.0f;
    }
}

// ---- call order -----------------------------------------------------------------------------------

void clsPDFCreator::requireOpen(const char *operation) const
{
    if (!m_device)
        throw orderError(operation, "nessun file PDF aperto");
}

void clsPDFCreator::requireNoStream(const char *operation) const
{
    requireOpen(operation);
    if (m_stream == Stream::Page)
        throw orderError(operation, "una pagina è ancora aperta");
    if (m_stream == Stream::Form)
        throw orderError(operation, "un oggetto è ancora aperto");
}

void clsPDFCreator::requireStream(const char *operation) const
{
    requireOpen(operation);
    if (m_stream == Stream::None)
        throw orderError(operation, "nessuna pagina e nessun oggetto aperto");
}

// ---- pages ----------------------------------------------------------------------------------------

qint16 clsPDFCreator::BeginPage()
{
    requireNoStream("BeginPage");
    if (m_pageCount == 32767)
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"), QLatin1String(kSource));
    ++m_pageCount;
    const qint32 page = beginIndirectObj();
    put("<<\r/Type /Page\r/Parent 3 0 R\r/Contents ");
    putInteger(page + 1);
    writeLine(" 0 R\r>>");
    endIndirectObj();
    m_pageKids += QByteArray::number(page) + " 0 R ";

    qint32 contents = page + 1;
    beginIndirectObj(contents);
    put("<< /Length ");
    putInteger(page + 2);
    writeLine(" 0 R /Filter /FlateDecode >>\rstream");
    m_streamStart = position();
    m_stream = Stream::Page;

    drawPageObjects();
    m_charSpacing = 0;
    m_wordSpacing = 0;
    m_horizontalScaling = 100;
    return m_pageCount;
}

void clsPDFCreator::EndPage()
{
    requireOpen("EndPage");
    if (m_stream != Stream::Page)
        throw orderError("EndPage", "nessuna pagina aperta");
    endStream();
}

// Ends the open page or form object: its operators deflated in place, a line end and "endstream",
// then the length of the deflated data as the next object.
void clsPDFCreator::endStream()
{
    deflateStream(qsizetype(m_streamStart - m_written));
    m_streamStart = position() - m_streamStart;
    endItem();
    writeLine("endstream");
    endIndirectObj();
    m_stream = Stream::None;
    beginIndirectObj();
    putInteger(m_streamStart);
    endItem();
    endIndirectObj();
}

// Deflates `length` bytes at `data` with zlib into m_packed, as the filter FlateDecode reads them.
void clsPDFCreator::deflateInto(const char *data, qsizetype length)
{
    if (!m_deflater) {
        auto deflater = std::make_unique<Deflater>();
        if (deflateInit2(&deflater->zs, kDeflateLevel, Z_DEFLATED, MAX_WBITS, kDeflateMemLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            throw AppError(kOutOfMemory, QStringLiteral("Memoria insufficiente"), QLatin1String(kSource));
        deflater->ready = true;
        m_deflater = std::move(deflater);
    }
    z_stream &zs = m_deflater->zs;
    deflateReset(&zs);
    m_packed.resize(qsizetype(deflateBound(&zs, uLong(length))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = uInt(length);
    zs.next_out = reinterpret_cast<Bytef *>(m_packed.data());
    zs.avail_out = uInt(m_packed.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) // cannot happen with an output of deflateBound's size
        throw AppError(kOutOfMemory, QStringLiteral("Memoria insufficiente"), QLatin1String(kSource));
    m_packed.truncate(qsizetype(zs.total_out));
}

// Replaces the bytes of the buffer from `start` on (the open stream's operators) with their deflated form.
void clsPDFCreator::deflateStream(qsizetype start)
{
    deflateInto(m_buffer.constData() + start, m_buffer.size() - start);
    m_buffer.truncate(start);
    m_buffer.append(m_packed);
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void clsPDFCreator::drawPageObjects()
{
    const int n = m_pageCount;
    for (const FormObjectEntry &entry : m_formObjects) {
        const qint32 options = entry.options;
        const bool everyPage = (options & 7) == 7;
        const bool even = n % 2 == 0 && (options & 2) != 0;
        const bool odd = n % 2 == 1 && (options & 4) != 0 && !((options & 8) != 0 && n == 1);
        if (everyPage || even || odd)
            writeLine('/' + cp1252::encode(entry.name) + " Do");
    }
}

// ---- form objects ---------------------------------------------------------------------------------

void clsPDFCreator::StartObject(const QString &Name, qint32 Options)
{
    requireNoStream("StartObject");
    if (m_formCount == 32767)
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"), QLatin1String(kSource));
    const QByteArray name = cp1252::encode(Name);
    const qint32 form = beginIndirectObj();
    QByteArray item = "<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /" + name + '\r';
    item += "/BBox [" + formatNumber(m_margin, 3) + ' ' + formatNumber(m_margin, 3) + ' ' +
            formatNumber(m_paperWidth - m_margin, 3) + ' ' + formatNumber(m_paperHeight - m_margin, 3) +
            "]\r";
    item += "/Matrix [1 0 0 1 0 0]\r/Length " + QByteArray::number(form + 1) +
            " 0 R /Filter /FlateDecode >>\rstream";
    writeLine(item);
    m_streamStart = position();
    m_stream = Stream::Form;
    m_formResources += '/' + name + ' ' + QByteArray::number(form) + " 0 R \r";
    ++m_formCount;
    m_formObjects.push_back({Name, Options});
}

void clsPDFCreator::EndObject()
{
    requireOpen("EndObject");
    if (m_stream != Stream::Form)
        throw orderError("EndObject", "nessun oggetto aperto");
    endStream();
}

void clsPDFCreator::DrawObject(const QString &Name)
{
    requireStream("DrawObject");
    writeLine('/' + cp1252::encode(Name) + " Do");
}
