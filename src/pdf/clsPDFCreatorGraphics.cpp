// Graphics state and paths of clsPDFCreator.
#include "clsPDFCreator.h"

#include "AppError.h"

#include <cmath>

// Turns drawing calls into PDF operators appended to the content stream of the open page or form
// object. Each public method first checks with requireStream that such a stream is open, then
// writes its operands, lengths converted by toPoints, followed by the operator. A path lives only
// in the stream: MoveTo, LineTo and Curve extend it until the Options of a call make paintPath
// paint it. Rounded rectangles, circles and arcs are built from those same calls with Options 0
// and painted once at the end. Colour, dash and line settings belong before the path, since PDF
// does not allow them between its segments.
void clsPDFCreator::paintPath(qint32 Options)
{
    // Only the low three bits count. Filling closes open subpaths by itself, so 4 and 6 both write
    // f; 2 closes the subpath but paints nothing, which leaves the path pending.
    switch (Options & 7) {
    case 7:
        writeLine("b");
        break;
    case 5:
        writeLine("B");
        break;
    case 4:
    case 6:
        writeLine("f");
        break;
    case 3:
        writeLine("h");
        writeLine("S");
        break;
    case 2:
        writeLine("h");
        break;
    case 1:
        writeLine("S");
        break;
    default:
        break; // the path stays open for further segments
    }
}

// The two operator texts start with a space that parts them from the last operand; upper case sets
// the stroking colour, lower case the filling colour.
void clsPDFCreator::setColor(qint32 rgb, const char *grey, const char *colour)
{
    if (rgb >= -255 && rgb <= 0) {
        putNumber(double(-rgb) / 255.0);
        writeLine(grey);
        return;
    }
    // The lowest byte is red: 33023 = 255 + 128 x 256 gives 255, 128, 0, written as 1, 0.502 and
    // 0.
    const qint32 red = rgb % 256;
    const qint32 green = (rgb / 256) % 256;
    const qint32 blue = (rgb / 65536) % 256;
    // A C++ remainder takes the sign of the dividend, so -300 yields red -44 and is refused
    // instead of reaching the file.
    if (red < 0 || green < 0 || blue < 0)
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"), QStringLiteral("clsPDFCreator"));
    putNumber(double(red) / 255.0);
    put(" ", 1);
    putNumber(double(green) / 255.0);
    put(" ", 1);
    putNumber(double(blue) / 255.0);
    writeLine(colour);
}

void clsPDFCreator::SetColorStroke(qint32 rgb)
{
    requireStream("SetColorStroke");
    setColor(rgb, " G", " RG");
}

void clsPDFCreator::SetColorFill(qint32 rgb)
{
    requireStream("SetColorFill");
    setColor(rgb, " g", " rg");
}

void clsPDFCreator::SetDash(float dash_on, float dash_off)
{
    requireStream("SetDash");
    // Two zero lengths mean a solid line, which PDF expresses as an empty dash array; an array of
    // zeros is not valid there.
    if (dash_on == 0.0f && dash_off == 0.0f) {
        writeLine("[ ] 0 d");
        return;
    }
    put("[", 1);
    putNumber(toPoints(dash_on));
    put(" ", 1);
    putNumber(toPoints(dash_off));
    writeLine("] 0 d");
}

void clsPDFCreator::SetLineWidth(float W)
{
    requireStream("SetLineWidth");
    putNumber(toPoints(W));
    writeLine(" w");
}

void clsPDFCreator::SetLineCap(qint16 W)
{
    requireStream("SetLineCap");
    // PDF defines only the styles 0 to 2; another value is ignored and the current style stays in
    // force.
    if (W < 0 || W > 2)
        return;
    putInteger(W);
    writeLine(" J");
}

void clsPDFCreator::SetLineJoin(qint16 W)
{
    requireStream("SetLineJoin");
    if (W < 0 || W > 2)
        return;
    putInteger(W);
    writeLine(" j");
}

void clsPDFCreator::SetMiterLimit(float W)
{
    requireStream("SetMiterLimit");
    // The limit is a ratio of miter length to line width, hence no conversion to points; PDF needs
    // at least 1, and smaller values are ignored.
    if (W < 1.0f)
        return;
    putNumber(W);
    writeLine(" M");
}

void clsPDFCreator::MoveTo(float x, float y)
{
    requireStream("MoveTo");
    putNumber(toPoints(x));
    put(" ", 1);
    putNumber(toPoints(y));
    writeLine(" m");
}

void clsPDFCreator::LineTo(float x, float y, qint32 Options)
{
    requireStream("LineTo");
    putNumber(toPoints(x));
    put(" ", 1);
    putNumber(toPoints(y));
    writeLine(" l");
    paintPath(Options);
}

void clsPDFCreator::Curve(float x1, float y1, float X2, float Y2, float X3, float Y3, qint32 Options)
{
    requireStream("Curve");
    // The first five operands each need a space after them; the sixth is followed by the operator,
    // which brings its own.
    for (float v : {x1, y1, X2, Y2, X3}) {
        putNumber(toPoints(v));
        put(" ", 1);
    }
    putNumber(toPoints(Y3));
    writeLine(" c");
    paintPath(Options);
}

void clsPDFCreator::Rectangle(float x, float y, float xdim, float ydim, qint32 Options, float &Ray)
{
    requireStream("Rectangle");
    // Discards a path still pending, so that it is not painted together with the rectangle.
    writeLine("n");
    if (Ray <= 0.0f) {
        for (float v : {x, y, xdim}) {
            putNumber(toPoints(v));
            put(" ", 1);
        }
        putNumber(toPoints(ydim));
        writeLine(" re");
        paintPath(Options);
        return;
    }

    // Rounded corners: the radius is at most half the width and half the height.
    if (xdim / 2 < Ray)
        Ray = xdim / 2;
    if (ydim / 2 < Ray)
        Ray = ydim / 2;
    const float r = Ray;
    // A quarter circle is approximated by one Bézier curve whose control points lie about 0.55 of
    // the radius from its ends: radius 10 puts them 5.5 along each tangent.
    const float k = r * 0.55f;
    // Runs counter-clockwise from the lower edge, just after the lower left corner, and returns to
    // that point. Options 0 keeps the path in one piece until the final paintPath.
    MoveTo(x + r, y);
    LineTo(x + xdim - r, y, 0);
    Curve(x + xdim - r + k, y, x + xdim, y + r - k, x + xdim, y + r, 0);
    LineTo(x + xdim, y + ydim - r, 0);
    Curve(x + xdim, y + ydim - r + k, x + xdim - r + k, y + ydim, x + xdim - r, y + ydim, 0);
    LineTo(x + r, y + ydim, 0);
    Curve(x + r - k, y + ydim, x, y + ydim - r + k, x, y + ydim - r, 0);
    LineTo(x, y + r, 0);
    Curve(x, y + r - k, x + r - k, y, x + r, y, 0);
    paintPath(Options);
}

void clsPDFCreator::DrawCircle(float x, float y, float Ray, qint32 Options)
{
    requireStream("DrawCircle");
    const float r = Ray;
    const float k = r * 0.55f;
    // Four quarter curves, counter-clockwise from the lowest point, each starting where the one
    // before ended.
    MoveTo(x, y - r);
    Curve(x + k, y - r, x + r, y - k, x + r, y, 0);
    Curve(x + r, y + k, x + k, y + r, x, y + r, 0);
    Curve(x - k, y + r, x - r, y + k, x - r, y, 0);
    Curve(x - r, y - k, x - k, y - r, x, y - r, 0);
    paintPath(Options);
}

void clsPDFCreator::Arc(float x, float y, float Ray, float StartAngle, float EndAngle, float Ratio,
                        qint16 &Pie, float Rotate, qint16 Quality, qint32 Options)
{
    requireStream("Arc");
    // A step of 0 would never reach the end angle.
    if (Quality == 0)
        throw AppError(AppError::InvalidProcedureCall,
                       QStringLiteral("Arc: il passo dell'arco non può essere 0"),
                       QStringLiteral("clsPDFCreator"));
    writeLine("n");
    MoveTo(x, y);
    // A filled arc is forced to be a sector; the caller sees the change, as Pie is a reference.
    if (Options & 4)
        Pie = -1;
    const float c = 3.141592f / 180.0f;
    // Ratio flattens the vertical half-axis first, then the point is turned counter-clockwise by
    // Rotate: with 90 the point (Ray, 0) becomes (0, Ray).
    const double sr = std::sin(double(-c * Rotate));
    const double cr = std::cos(double(-c * Rotate));
    const float step = Quality;
    // The sign of the step picks the test, so a negative Quality runs downwards. From 0 to 90 by
    // 30 the points are at 0, 30, 60 and 90.
    for (float a = StartAngle; step > 0 ? a <= EndAngle : a >= EndAngle;) {
        const double ax = double(Ray) * std::cos(double(c * a));
        const double ay = double(Ratio) * double(Ray) * std::sin(double(c * a));
        const double px = cr * ax + sr * ay;
        const double py = -sr * ax + cr * ay;
        // An open arc moves to its first point, so no line is drawn from the centre; a sector
        // keeps the centre as its start and returns to it after the loop.
        if (Pie == 0 && a == StartAngle)
            MoveTo(float(x + px), float(y + py));
        LineTo(float(x + px), float(y + py), 0);
        const float next = a + step;
        if (next == a)
            break; // angles so large that the step no longer moves the counter
        a = next;
    }
    if (Pie != 0)
        LineTo(x, y, 0);
    paintPath(Options);
}
