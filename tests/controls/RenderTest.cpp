// Renders every control in its states (normal, hover, pressed, disabled, focused) to PNG files in
// the build folder, one file per control and state and one sheet per control, and checks the marks
// that the states must show.
#include "ControlsTestSupport.h"
#include "Fonts.h"
#include "SystemColors.h"
#include "TestPaths.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "tbButton.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// Expected colours go through syscolor, so the checks compare against the same lookup for every
// test and hold no fixed RGB values of their own.
QColor sysRender(int index)
{
    return syscolor::systemColor(index);
}

// A small picture: a blue square with a dark outline, transparent around it.
QPixmap samplePicture()
{
    QPixmap p(16, 16);
    // A new QPixmap holds undefined pixels, so the fill must come before any drawing, or the
    // two-pixel margin around the square would be garbage.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.fillRect(2, 2, 12, 12, QColor(0, 0, 160));
    g.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than its width: 2 + 11 = 13, the last
    // column that the 12-wide fill from 2 also reaches. The outline therefore lies on the square's
    // own edge.
    g.drawRect(2, 2, 11, 11);
    return p;
}

// Each test sets m_control, puts its controls on the shared form and calls shot() once per state;
// shot() saves the single picture and keeps it in m_shots, from which TearDown builds the sheet.
// m_control must be set before the first shot, since it begins every file name.
class RenderTest : public FormTest
{
protected:
    static void SetUpTestSuite()
    {
        installFontSubstitutions();
        // Made once before the first test, because QImage::save does not create missing folders.
        // mkpath also succeeds when the folder is already there.
        QDir().mkpath(testPaths::build(QStringLiteral("control-renders")));
    }
    void SetUp() override
    {
        FormTest::SetUp();
        m_form->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        m_form->resize(560, 420);
        // The form takes the button face colour as its background. Child widgets inherit the
        // palette unless they set their own.
        QPalette pal = m_form->palette();
        pal.setColor(QPalette::Window, sysRender(syscolor::ButtonFace));
        m_form->setPalette(pal);
        showForm();
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so the states taken up to the failure still reach a
        // sheet. The base class tears down afterwards.
        saveSheet();
        FormTest::TearDown();
    }

    // Grabs a control in a state, saves it, and keeps it for the sheet.
    QImage shot(QWidget *w, const QString &state)
    {
        settle();
        // RGB32 has no transparency, so each pixel reads back with full alpha. The tests need
        // this, as QColor equality compares alpha as well as the three channels.
        const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString name = m_control + u'-' + state;
        // For example, state "hover" of slxButton becomes slxButton-hover.png. A state name used
        // twice in one test would overwrite its file, while the sheet would show both pictures.
        img.save(testPaths::build(QStringLiteral("control-renders/")) + name + QStringLiteral(".png"));
        m_shots.append({state, img});
        return img;
    }
    // All the states of one control side by side, three times larger, with their names.
    void saveSheet()
    {
        // A test that stopped before its first shot writes no sheet.
        if (m_shots.isEmpty())
            return;
        const int scale = 3, pad = 10, labelH = 16;
        int w = pad, h = 0;
        for (const auto &s : m_shots) {
            w += s.second.width() * scale + pad;
            h = std::max(h, s.second.height() * scale);
        }
        // Two shots of 110 by 30 give a width of 10 + 2 * (330 + 10) = 690 and a height of 90 + 16
        // + 20 = 126: the tallest picture, the row of names, and a margin above and below.
        QImage sheet(w, h + labelH + 2 * pad, QImage::Format_RGB32);
        sheet.fill(QColor(0xF0, 0xF0, 0xF0));
        QPainter p(&sheet);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        int x = pad;
        for (const auto &s : m_shots) {
            p.setPen(Qt::black);
            // The y of drawText is the baseline: names stand on row 20 and pictures start at row
            // 26, leaving room for descenders.
            p.drawText(x, pad + 10, s.first);
            p.drawImage(QRect(x, pad + labelH, s.second.width() * scale, s.second.height() * scale),
                        s.second);
            x += s.second.width() * scale + pad;
        }
        // Painting has to end before the image is read for saving.
        p.end();
        sheet.save(testPaths::build(QStringLiteral("control-renders/")) + m_control +
                   QStringLiteral("-sheet.png"));
    }
    static int count(const QImage &img, const QRect &area, const std::function<bool(const QColor &)> &test)
    {
        int n = 0;
        // Clipping keeps pixelColor inside the image. An area wholly outside gives an empty
        // rectangle, so the loops do not run and the result is 0.
        const QRect r = area.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (test(img.pixelColor(x, y)))
                    ++n;
        return n;
    }
    static bool isColour(const QColor &c, const QColor &want) { return c == want; }
    // The limit is on each channel, so smoothed text that is not pure black still counts: (59, 59,
    // 59) is dark, (60, 0, 0) is not.
    static bool isDarkText(const QColor &c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }

    QString m_control;
    QList<std::pair<QString, QImage>> m_shots;
};

// One button goes through all the states in turn, so each step starts from what the previous one
// left: focus, border, enabled state and style are put back before the next look is checked.
TEST_F(RenderTest, DrawnButton)
{
    m_control = QStringLiteral("slxButton");
    auto *b = add<slxButton>(20, 20, 110, 30);
    b->setCaption(QStringLiteral("&Salva"));
    b->setPicture(samplePicture());
    b->show();
    // A second button holds the focus, so the first can be drawn without its focus mark.
    auto *other = add<slxButton>(20, 80, 110, 30);
    other->show();
    focusOn(other);

    const QImage normal = shot(b, QStringLiteral("normal"));
    // thin raised edge: highlight top-left, shadow bottom-right
    EXPECT_EQ(normal.pixelColor(0, 10), sysRender(syscolor::ButtonHighlight));
    // The button is 110 wide, so column 109 is its last; row 10 keeps clear of the corners, where
    // two edges meet.
    EXPECT_EQ(normal.pixelColor(109, 10), sysRender(syscolor::ButtonShadow));
    EXPECT_GT(count(normal, b->captionBox(), isDarkText), 0);

    hoverAt(b, QPoint(30, 10));
    ASSERT_TRUE(b->hoverFlag());
    shot(b, QStringLiteral("hover"));

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 10));
    const QImage pressed = shot(b, QStringLiteral("pressed"));
    EXPECT_EQ(pressed.pixelColor(0, 10), sysRender(syscolor::ButtonShadow)); // sunken
    EXPECT_EQ(pressed.pixelColor(109, 10), sysRender(syscolor::ButtonHighlight));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(30, 10));

    // Nothing calls focusOn(b) here: the mouse press above gave it the focus, and the ASSERT below
    // confirms it.
    const QImage focused = shot(b, QStringLiteral("focused"));
    ASSERT_TRUE(b->focusFlag());
    // the dotted rectangle lies border + 2 = 3 pixels inside: its first dot inverts the face
    const QColor face = sysRender(syscolor::ButtonFace);
    // A face of (240, 240, 240), for instance, would give dots of (15, 15, 15). The next pixel
    // keeps the face colour, which tells a dotted line from a solid one.
    const QColor inverted(255 - face.red(), 255 - face.green(), 255 - face.blue());
    EXPECT_EQ(focused.pixelColor(3, 3), inverted);
    EXPECT_EQ(focused.pixelColor(4, 3), face);
    EXPECT_EQ(normal.pixelColor(3, 3), face);

    b->setBorderFocus(true);
    const QImage frame = shot(b, QStringLiteral("focused-borderfocus"));
    EXPECT_EQ(frame.pixelColor(0, 10), QColor(Qt::black));
    EXPECT_EQ(frame.pixelColor(1, 10), sysRender(syscolor::ButtonHighlight)); // the edge moved inwards
    EXPECT_EQ(frame.pixelColor(4, 4), inverted);                              // 1 + 1 + 2 inside

    b->setBorderFocus(false);
    // The focus leaves first, so that the picture shows the disabled look alone.
    focusOn(other);
    b->setEnabled(false);
    const QImage disabled = shot(b, QStringLiteral("disabled"));
    // The box grows two pixels right and down to count caption marks that fall just past it. Both
    // highlight and shadow must appear there, and no dark text.
    const QRect cap = b->captionBox().adjusted(0, 0, 2, 2);
    EXPECT_GT(count(disabled, cap,
                    [](const QColor &c) { return isColour(c, sysRender(syscolor::ButtonHighlight)); }),
              0);
    EXPECT_GT(
        count(disabled, cap, [](const QColor &c) { return isColour(c, sysRender(syscolor::ButtonShadow)); }),
        0);
    EXPECT_EQ(count(disabled, cap, isDarkText), 0);
    b->setEnabled(true);

    b->setStyle(2);
    const QImage standard = shot(b, QStringLiteral("style2-normal"));
    // Style 2 has a shadow two pixels thick on the right: dark shadow in the last column, 109, and
    // the ordinary shadow in 108.
    EXPECT_EQ(standard.pixelColor(109, 10), sysRender(syscolor::DarkShadow3D));
    EXPECT_EQ(standard.pixelColor(108, 10), sysRender(syscolor::ButtonShadow));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 10));
    shot(b, QStringLiteral("style2-pressed"));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(30, 10));

    b->setStyle(1);
    b->setFlatOver(true);
    focusOn(other);
    // The pointer moves to an empty part of the form, and the wait lets the button notice that it
    // has left. Otherwise the flat picture could still show the hovered edge.
    hoverAt(m_form, QPoint(500, 400));
    ASSERT_TRUE(QTest::qWaitFor([b]() { return !b->hoverFlag(); }, 1000));
    const QImage flat = shot(b, QStringLiteral("flatover-normal"));
    EXPECT_EQ(flat.pixelColor(0, 10), face);
    hoverAt(b, QPoint(30, 10));
    const QImage flatHover = shot(b, QStringLiteral("flatover-hover"));
    EXPECT_EQ(flatHover.pixelColor(0, 10), sysRender(syscolor::ButtonHighlight));
}

TEST_F(RenderTest, ToolbarButton)
{
    m_control = QStringLiteral("tbButton");
    auto *b = add<tbButton>(20, 20, 90, 26);
    b->setCaption(QStringLiteral("Modifica"));
    b->setPicture(samplePicture());
    b->setPicPosition(5);
    b->setForeOver(0x00C00000); // blue while hovered
    b->show();
    const QImage normal = shot(b, QStringLiteral("normal"));
    EXPECT_EQ(normal.pixelColor(0, 10), sysRender(syscolor::ButtonHighlight));

    b->setFlat(true);
    b->setUnderline(true);
    const QImage flat = shot(b, QStringLiteral("flat-underline"));
    EXPECT_EQ(flat.pixelColor(0, 10), sysRender(syscolor::ButtonFace));
    // Row 25 is the last of the 26: the underline runs along the bottom edge, while the left edge
    // stays flat.
    EXPECT_EQ(flat.pixelColor(40, 25), sysRender(syscolor::ButtonShadow));

    hoverAt(b, QPoint(20, 10));
    const QImage hover = shot(b, QStringLiteral("hover"));
    EXPECT_EQ(hover.pixelColor(0, 10), sysRender(syscolor::ButtonHighlight));
    // The hover colour 0x00C00000 has its blue in the high byte, C0 = 192, which passes the limit
    // of 150 with red at 0; the normal dark caption would not.
    EXPECT_GT(count(hover, b->captionBox(), [](const QColor &c) { return c.blue() > 150 && c.red() < 80; }),
              0);

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
    const QImage pressed = shot(b, QStringLiteral("pressed"));
    EXPECT_EQ(pressed.pixelColor(0, 10), sysRender(syscolor::ButtonShadow));
    // the content moved one pixel right and down
    EXPECT_EQ(pressed.copy(b->pictureBox().translated(1, 1)), hover.copy(b->pictureBox()));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 10));

    b->setEnabled(false);
    const QImage disabled = shot(b, QStringLiteral("disabled"));
    EXPECT_EQ(count(disabled, b->captionBox(), isDarkText), 0);
    EXPECT_GT(count(disabled, b->captionBox(),
                    [](const QColor &c) { return isColour(c, sysRender(syscolor::ButtonHighlight)); }),
              0);
}

TEST_F(RenderTest, Label)
{
    m_control = QStringLiteral("slxLabel");
    auto *l = add<slxLabel>(20, 20, 150, 28);
    l->setCaption(QStringLiteral("&Comune"));
    l->show();
    const QImage plain = shot(l, QStringLiteral("normal"));
    EXPECT_GT(count(plain, QRect(5, 3, 100, 20), isDarkText), 0);
    // All eleven appearances are saved for viewing, but only 1, 5 and 11 have pixel checks.
    for (int a = 1; a <= 11; ++a) {
        l->setAppearance(a);
        const QImage img = shot(l, QStringLiteral("appearance%1").arg(a));
        if (a == 1) {
            EXPECT_EQ(img.pixelColor(0, 10), QColor(Qt::black));
        }
        if (a == 5) {
            EXPECT_EQ(img.pixelColor(0, 10), sysRender(syscolor::ButtonShadow));
        }
        if (a == 11) {
            EXPECT_EQ(img.pixelColor(0, 10), sysRender(syscolor::ButtonFace));
            // The label is 28 high, so these are its last two rows: a shadow line with a highlight
            // line beneath it. The left edge keeps the face colour, so appearance 11 has no frame
            // there.
            EXPECT_EQ(img.pixelColor(10, 27), sysRender(syscolor::ButtonHighlight));
            EXPECT_EQ(img.pixelColor(10, 26), sysRender(syscolor::ButtonShadow));
        }
    }
    l->setAppearance(5);
    l->setEnabled(false);
    const QImage disabled = shot(l, QStringLiteral("disabled"));
    EXPECT_EQ(count(disabled, QRect(5, 3, 100, 20), isDarkText), 0);
    EXPECT_GT(count(disabled, QRect(5, 3, 100, 20),
                    [](const QColor &c) { return isColour(c, sysRender(syscolor::ButtonHighlight)); }),
              0);
    l->resize(150, 60);
    l->setMultiLine(true);
    l->setCaption(QStringLiteral("Una didascalia lunga che va a capo su due righe"));
    // Disabled text on several lines is expected in the grey text colour, unlike the single line
    // above, which must contain highlight pixels.
    const QImage grey = shot(l, QStringLiteral("disabled-multiline"));
    EXPECT_GT(count(grey, QRect(5, 3, 140, 50),
                    [](const QColor &c) { return isColour(c, sysRender(syscolor::GrayText)); }),
              0);
    l->setEnabled(true);
    l->setAlignment(2);
    l->setPosition(1);
    l->setBackColor(0x00FFFFE1);
    shot(l, QStringLiteral("multiline-centred"));
}

TEST_F(RenderTest, TextBox)
{
    m_control = QStringLiteral("slxText");
    auto *t = add<slxText>(20, 20, 160, 22);
    t->setAppearance(5);
    t->setControlType(3);
    t->setIntDigits(7);
    t->setDecDigits(3);
    t->setAlignment(1);
    t->setValue(Value(1234.5));
    t->show();
    auto *other = add<slxText>(20, 60, 160, 22);
    other->show();
    // The focus goes elsewhere because the box shows its value differently when focused:
    // right-aligned here, as edit text from the left once entered.
    focusOn(other);
    const QImage normal = shot(t, QStringLiteral("normal"));
    EXPECT_EQ(normal.pixelColor(0, 10), sysRender(syscolor::ButtonShadow));
    EXPECT_EQ(normal.pixelColor(1, 10), sysRender(syscolor::DarkShadow3D));
    // right-aligned: the digits sit in the right half
    EXPECT_GT(count(normal, QRect(80, 3, 77, 16), isDarkText), 0);
    // Both areas start at or after column 3 and end by 156, so the dark edge of the 160-wide box
    // is not counted as text.
    EXPECT_EQ(count(normal, QRect(3, 3, 60, 16), isDarkText), 0);

    hoverAt(t, QPoint(20, 10));
    shot(t, QStringLiteral("hover"));

    focusOn(t);
    const QImage focused = shot(t, QStringLiteral("focused"));
    // the edit form, wholly selected, from the left
    EXPECT_GT(count(focused, QRect(3, 3, 40, 16),
                    [](const QColor &c) { return isColour(c, sysRender(syscolor::Highlight)); }),
              0);
    // The press goes to the viewport, the child widget that receives mouse events in a Qt scroll
    // area.
    QTest::mousePress(t->Testo()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    shot(t, QStringLiteral("pressed"));
    QTest::mouseRelease(t->Testo()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));

    focusOn(other);
    t->setEnabled(false);
    const QImage disabled = shot(t, QStringLiteral("disabled"));
    EXPECT_EQ(count(disabled, QRect(3, 3, 154, 16), isDarkText), 0);
    EXPECT_GT(count(disabled, QRect(3, 3, 154, 16),
                    [](const QColor &c) { return isColour(c, sysRender(syscolor::GrayText)); }),
              0);
    // the face colour of a disabled edit, not the white of one open to typing
    EXPECT_EQ(disabled.pixelColor(10, 10), sysRender(syscolor::ButtonFace));
    EXPECT_EQ(normal.pixelColor(10, 10), sysRender(syscolor::Window));
    t->setEnabled(true);
    // These appearances are only saved as pictures, with no pixel checks.
    for (int a : {0, 1, 11}) {
        t->setAppearance(a);
        shot(t, QStringLiteral("appearance%1").arg(a));
    }
}

// Three controls share one sheet, so the state names carry the control, as in
// combos-kgt-normal.png. No pixels are checked here, only the number of shots.
TEST_F(RenderTest, Combos)
{
    m_control = QStringLiteral("combos");
    auto *k = add<comboKgt>(20, 20, 50, 22);
    auto *c = add<slxCombo>(90, 20, 150, 22);
    auto *m = add<comboCom>(260, 20, 180, 22);
    // The entry is added before the value is set, so that 276 already belongs to an item in the
    // list.
    c->AddItem(QStringLiteral("GERMANIA"), Value(276));
    c->setValue(Value(276));
    // The casts give the list a single element type; three different pointer types would not
    // compile in this loop.
    for (QWidget *w : {static_cast<QWidget *>(k), static_cast<QWidget *>(c), static_cast<QWidget *>(m)})
        w->show();
    auto *other = add<slxText>(20, 80, 160, 22);
    other->show();
    focusOn(other);
    shot(k, QStringLiteral("kgt-normal"));
    shot(c, QStringLiteral("combo-normal"));
    shot(m, QStringLiteral("comune-normal"));
    focusOn(k);
    shot(k, QStringLiteral("kgt-focused"));
    focusOn(c);
    shot(c, QStringLiteral("combo-focused"));
    focusOn(other);
    k->setEnabled(false);
    c->setEnabled(false);
    m->setEnabled(false);
    shot(k, QStringLiteral("kgt-disabled"));
    shot(c, QStringLiteral("combo-disabled"));
    shot(m, QStringLiteral("comune-disabled"));
    // Three normal, two focused and three disabled shots make 8; comboCom is not taken focused.
    // Adding a shot means changing this number.
    EXPECT_EQ(m_shots.size(), 8);
}

} // namespace
