#pragma once

#include "FontMetrics.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QSaveFile;
class TrueTypeFont;

// Full path of the file that the last InitPDFFile opened; the print driver opens it when the file is done.
extern QString filePdf;

// Writes one PDF 1.3 file in a single forward pass: header, information dictionary and catalog when
// the file is opened; fonts, form objects, images and pages (with their content streams) as the
// caller issues them; the shared resources, the page tree, the cross-reference table and the
// trailer when it is closed. Nothing written is read back: every object's offset is taken as it
// begins, and a stream's length, known only at its end, is written as an object of its own. The
// content streams of pages and form objects are deflated (/FlateDecode) when they end, as are the
// embedded font programs; image data is written as it is given (or ASCII85-encoded).
//
// Lengths are given in the unit of ScaleMode (0 points, 1 inches, 2 millimetres, 3 centimetres) and
// converted to points at once; the origin is the lower left corner of the paper, y upwards. Numbers
// are written with at most 3 decimals and a point, whatever the locale; text is Windows-1252.
//
// TrueType fonts carry built-in metrics for measuring text and are embedded from the installed
// Liberation fonts (see FontFiles) as a subset of the characters drawn with them, written when the
// file is closed.
//
// Failures are AppError exceptions: a file that cannot be created or written, a call out of order
// (a page begun inside a page, drawing with no page or form object open, a font loaded inside a
// stream ...), and the invalid arguments named at each operation. The output is a QSaveFile
// committed only by a successful ClosePDFFile, so an unfinished print leaves no file behind.
class clsPDFCreator
{
public:
    // What a generated file name and the creation date are made of besides fixed texts. The program
    // may set the year and point the clock and the digit at its own seams; empty members mean the
    // executable's folder, the system's local time and a random digit.
    struct Environment
    {
        int processingYear = 2015;
        QString folder;
        std::function<QDateTime()> clock;
        std::function<int()> randomDigit;
    };
    static Environment &environment();

    clsPDFCreator();
    ~clsPDFCreator();
    clsPDFCreator(const clsPDFCreator &) = delete;
    clsPDFCreator &operator=(const clsPDFCreator &) = delete;

    // Settings. ScaleMode is set before the lengths, which are converted when they are set.
    void setTitle(const QString &value) { m_title = value; }
    void setScaleMode(qint32 value) { m_scaleMode = value; }
    void setPaperSize(qint32 value); // 0 A4, 1 A3, 2 Letter, 3 612 x 864 points
    void setPaperWidth(float value);
    void setPaperHeight(float value);
    void setMargin(float value);                                 // crop margin
    void setOrientation(qint32 value) { m_orientation = value; } // 1 = pages shown turned by 90 degrees
    void setEncodeASCII85(bool value) { m_encodeASCII85 = value; }
    qint16 Pages() const { return m_pageCount; }

    // File. An empty strFileName receives the generated name: the executable's folder, "vek_", the
    // processing year, "_prn_", a hexadecimal stamp of the time and a random digit, ".pdf".
    void InitPDFFile(QString &strFileName);
    // Writes to a device the caller opened for writing and keeps owning.
    void InitPDFFile(QIODevice &device);
    void ClosePDFFile();

    // Pages.
    qint16 BeginPage();
    void EndPage();

    // Fonts and text. Style: 0 regular, 1 bold, 2 italic, 3 bold italic.
    void LoadFontStandard(const QString &name, const QString &baseFont, qint32 style);
    void LoadFont(const QString &name, const QString &baseFont, qint32 style);
    // align: 0 x is the left end, 1 the right end, 2 the centre; x receives the left end.
    void DrawText(float &x, float y, const QString &text, const QString &fontName, float fontSize,
                  qint32 align, float rotate);
    float Length(const QString &phrase, const QString &fontName, float fontSize) const;
    void SetCharSpacing(float value);
    void SetWordSpacing(float value);
    void SetTextHorizontalScaling(float value);
    void SetTextRenderingMode(float mode);

    // Graphics state and paths. Colours: -255..0 grey (0 black, -255 white), above 0 red + 256 x green
    // + 65536 x blue. Options: 1 stroke, 2 close, 4 fill.
    void SetColorStroke(qint32 rgb);
    void SetColorFill(qint32 rgb);
    void SetDash(float dash_on, float dash_off);
    void SetLineWidth(float W);
    void SetLineCap(qint16 W);
    void SetLineJoin(qint16 W);
    void SetMiterLimit(float W);
    void MoveTo(float x, float y);
    void LineTo(float x, float y, qint32 Options);
    void Curve(float x1, float y1, float X2, float Y2, float X3, float Y3, qint32 Options);
    // Ray receives the radius as clamped to half the width and half the height.
    void Rectangle(float x, float y, float xdim, float ydim, qint32 Options, float &Ray);
    void DrawCircle(float x, float y, float Ray, qint32 Options);
    // An elliptic arc drawn as a polyline, one point every Quality degrees; Pie is set when filling.
    // A Quality of 0 is refused.
    void Arc(float x, float y, float Ray, float StartAngle, float EndAngle, float Ratio, qint16 &Pie,
             float Rotate, qint16 Quality, qint32 Options);

    // Form objects. Options select the pages that draw the object at their start: 7 every page,
    // 2 even pages, 4 odd pages, + 8 not the first page; 0 only where DrawObject names it.
    void StartObject(const QString &Name, qint32 Options);
    void EndObject();
    void DrawObject(const QString &Name);

    // Images. ColorSpace 0 colour, any other value grey. Bitmaps are checked before use: a file that
    // is not a bitmap gives false; a damaged or unsupported bitmap is refused with an AppError.
    bool LoadImgFromBMPFile(const QString &Name, const QString &FileName, qint32 ColorSpace);
    void LoadImgFromArray(const QString &Name, const QByteArray &ImgBuf, const QByteArray &ImgColor,
                          qint32 ImgWidth, qint32 ImgHeight, quint8 ImgBPP, qint32 ColorSpace);
    // Places the image with its upper left corner at (DestX, DestY).
    void DrawImg(const QString &Name, float DestX, float DestY, float ImgWidth, float ImgHeight);

private:
    enum class Stream { None, Page, Form };
    struct Deflater;

    struct FormObjectEntry
    {
        QString name;
        qint32 options = 0;
    };

    // One registered TrueType font: its metrics, its name for the case-blind look-up of Length, and
    // the embedded program with the number reserved for it (0 when it is not embedded).
    struct LoadedFont
    {
        QString name;
        QByteArray code; // the name as the file writes it
        FontMetrics metrics;
        std::unique_ptr<TrueTypeFont> program;
        qint32 programObject = 0;
    };

    void open(QIODevice *device);
    void resetDocument();
    void writeHead();
    void writeFontPrograms();

    // Output.
    void writeLine(const QByteArray &text);
    void put(const char *text, qsizetype length);
    void put(const char *text) { put(text, qsizetype(qstrlen(text))); }
    void put(const QByteArray &text) { put(text.constData(), text.size()); }
    void putEscaped(const QByteArray &text);
    void putNumber(double value);
    void putNumber(float value);
    void putInteger(qint64 value);
    void endItem() { put("\r\n", 2); }
    void flush();
    qint64 position() const { return m_written + m_buffer.size(); }

    qint32 beginIndirectObj(qint32 &number);
    qint32 beginIndirectObj();
    void endIndirectObj();
    void endStream();
    void deflateInto(const char *data, qsizetype length);
    void deflateStream(qsizetype start);

    static QByteArray formatNumber(double value, int decimals);
    static QByteArray formatNumber(float value, int decimals);
    static QByteArray escapeText(const QByteArray &text);
    static QByteArray ascii85Encode(const QByteArray &bytes);
    float toPoints(float value) const;
    float fromPoints(float value) const;

    void paintPath(qint32 Options);
    void drawPageObjects();
    void setColor(qint32 rgb, const char *grey, const char *colour);
    const LoadedFont *findFont(const QString &fontName) const;
    float measure(const QByteArray &codes, const LoadedFont &font, float fontSize) const;
    bool readBitmapFile(const QString &path, QByteArray &pixels, QByteArray &palette, qint32 &width,
                        qint32 &height, quint8 &bitsPerPixel, qint32 colorSpace);

    // Call-order guards.
    void requireOpen(const char *operation) const;
    void requireNoStream(const char *operation) const;
    void requireStream(const char *operation) const;

    // Settings.
    QString m_title;
    qint32 m_paperSize = 0;
    float m_paperWidth = 595.2f;
    float m_paperHeight = 842.0f;
    qint32 m_scaleMode = 0;
    qint32 m_orientation = 0;
    float m_margin = 0.0f;
    bool m_encodeASCII85 = false;

    // Output.
    QString m_fileName;
    std::unique_ptr<QSaveFile> m_saveFile;
    QIODevice *m_device = nullptr;
    QByteArray m_buffer;
    QByteArray m_packed; // the data deflated last
    std::unique_ptr<Deflater> m_deflater;
    qint64 m_written = 0;
    Stream m_stream = Stream::None;

    // Document.
    qint16 m_pageCount = 0;
    QByteArray m_pageKids;
    QByteArray m_fontResources;
    QByteArray m_imageResources;
    QByteArray m_formResources;
    qint16 m_resourcesObject = 0;
    qint16 m_pagesObject = 0;
    qint16 m_formCount = 0;
    qint32 m_lastObject = 0;
    qint64 m_streamStart = 0;
    qint16 m_fontCount = 0;
    float m_charSpacing = 0.0f;
    float m_wordSpacing = 0.0f;
    float m_horizontalScaling = 0.0f;
    std::vector<qint64> m_xrefEntries; // byte offset of objects 1 to m_lastObject; -1 until written
    std::vector<FormObjectEntry> m_formObjects;
    std::vector<LoadedFont> m_fonts;
    mutable qsizetype m_lastFont = -1; // the font found last, checked first
};
