// Design data of every control: defaults are not stored, what is stored reads back the same, and
// keys compare without regard to case (including the two keys stored under other names).
#include "ControlsTestSupport.h"
#include "PropertyBag.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"

#include <QPixmap>
#include <QSignalSpy>

namespace {

// Two bags hold the same keys, in the same order, with equal values.
void expectSameBag(const PropertyBag &a, const PropertyBag &b)
{
    // Keys are compared in order, so a control that writes the same properties in another sequence
    // fails here. The assertion leaves just this helper; the calling test goes on.
    ASSERT_EQ(a.keys(), b.keys());
    for (const QString &k : a.keys()) {
        const QVariant va = a.readProperty(k), vb = b.readProperty(k);
        // QPixmap has no equality operator, so two variants holding pixmaps can't be compared by
        // value. Their sizes stand in for them: a 16x16 picture read back with other pixels would
        // still pass.
        if (va.typeId() == QMetaType::QPixmap)
            EXPECT_EQ(va.value<QPixmap>().size(), vb.value<QPixmap>().size()) << k.toStdString();
        else
            EXPECT_EQ(va, vb) << k.toStdString();
    }
}

// The form is never shown here, so these tests rest on properties alone, not on focus or painting.
// The controls are locals parented to m_form: they are destroyed at the end of their scope, which
// takes them off the form before TearDown deletes it.
class DesignDataTest : public FormTest
{
protected:
    // A fresh control writes nothing; a configured one reads back into a fresh one unchanged.
    template <class T, class Configure> void roundTrip(Configure configure, const QStringList &expectedKeys)
    {
        // A default that differs between the constructor and writeProperties shows up here as an
        // unexpected key, and the message lists the keys concerned.
        T fresh(m_form);
        PropertyBag empty;
        fresh.writeProperties(empty);
        EXPECT_EQ(empty.count(), 0) << empty.keys().join(u',').toStdString();

        // expectedKeys is in the order in which writeProperties writes, not the order of the
        // setter calls. A value set in configure has to differ from its default, or its key is
        // missing from the bag.
        T original(m_form);
        configure(original);
        PropertyBag bag;
        original.writeProperties(bag);
        EXPECT_EQ(bag.keys(), expectedKeys);

        // Writing the copy out again checks the reading side without asking for a getter per
        // property. A key that is written but not read leaves the default in the copy, which is
        // then not stored, and the key lists differ.
        T copy(m_form);
        copy.readProperties(bag);
        PropertyBag again;
        copy.writeProperties(again);
        expectSameBag(bag, again);
    }
};

TEST_F(DesignDataTest, Button)
{
    // A real 16x16 picture is needed because its size is what the comparison looks at.
    QPixmap pic(16, 16);
    pic.fill(Qt::red);
    QFont f(QStringLiteral("Verdana"), 11);
    roundTrip<slxButton>(
        [&](slxButton &b) {
            b.setBackColor(0x00FFFFFF);
            b.setCaption(QStringLiteral("&Salva"));
            b.setFlatOver(true);
            b.setFocusRect(false);
            b.setFont(f);
            b.setForeOver(0x000000FF);
            b.setPicture(pic);
            b.setSpacing(3);
            b.setStyle(2);
            b.setToggle(true);
        },
        {"BackColor", "Caption", "FlatOver", "FocusRect", "Font", "ForeOver", "Picture", "Spacing", "Style",
         "Toggle"});
}

TEST_F(DesignDataTest, ToolbarButton)
{
    // MousePointer is set last but expected before Underline, since the list follows the writer's
    // order.
    roundTrip<tbButton>(
        [](tbButton &b) {
            b.setCaption(QStringLiteral("Chiudi"));
            b.setFlat(true);
            b.setUnderline(true);
            b.setUnderlineColor(0x00808080);
            b.setMousePointer(99);
        },
        {"Caption", "Flat", "MousePointer", "Underline", "UnderlineColor"});
}

TEST_F(DesignDataTest, Label)
{
    roundTrip<slxLabel>(
        [](slxLabel &l) {
            l.setAlignment(2);
            l.setAppearance(11);
            l.setBackColor(0x00C0C0C0);
            l.setCaption(QStringLiteral("Dati"));
            l.setMarginX(8);
            l.setMultiLine(true);
            l.setPosition(1);
        },
        {"Alignment", "Appearance", "BackColor", "Caption", "MarginX", "MultiLine", "Position"});
}

TEST_F(DesignDataTest, TextBox)
{
    // Two names need care: setNegativeNumbers is stored under "Negative", and OLEDropMode is
    // written after Value, at the end of the list.
    roundTrip<slxText>(
        [](slxText &t) {
            t.setAlignment(1);
            t.setAppearance(5);
            t.setCharacters(58);
            t.setControlType(3);
            t.setDecDigits(3);
            t.setIntDigits(7);
            t.setMaxLength(11);
            t.setNegativeNumbers(true);
            t.setRequired(1);
            t.setOleDropMode(1);
            t.setValue(Value(12.5));
        },
        {"Alignment", "Appearance", "Characters", "ControlType", "DecDigits", "IntDigits", "MaxLength",
         "Negative", "Required", "Value", "OLEDropMode"});
}

// Runs a value of a matching type through each of the control types 0 to 4: string, date, integer,
// double and currency.
TEST_F(DesignDataTest, TextBoxValueOfEachType)
{
    struct Case
    {
        int type;
        Value value;
    };
    for (const Case &c :
         {Case{0, Value(QStringLiteral("ROMA"))}, Case{1, Value(QDate(2014, 12, 13))}, Case{2, Value(42)},
          Case{3, Value(0.5)}, Case{4, Value(Currency::fromDouble(9.75))}}) {
        slxText t(m_form);
        // The type is set before the value, so that the value is assigned to a box that already
        // has the type it is meant for.
        t.setControlType(c.type);
        t.setValue(c.value);
        PropertyBag bag;
        t.writeProperties(bag);
        slxText copy(m_form);
        copy.readProperties(bag);
        EXPECT_EQ(copy.Value(), c.value) << "type " << c.type;
        // Loading also sets oldValue, so after reading the box's old and current values are equal.
        EXPECT_EQ(copy.oldValue, c.value);
    }
}

TEST_F(DesignDataTest, LookupCombo)
{
    // The drop mode is expected under "OLEDropMdoe", spelled just so. That spelling is part of the
    // stored format: with another one, design data already saved under this key would no longer
    // supply the setting.
    roundTrip<slxCombo>(
        [](slxCombo &c) {
            c.setLocked(true);
            c.setOleDropMode(1);
            c.setMatchEntry(1);
            // sqlString, MsgRequired and Required are public members assigned directly, yet they
            // are stored like the properties that have setters.
            c.sqlString = QStringLiteral("SELECT nazID, nazDesc FROM Nazioni ORDER BY nazDesc");
            c.MsgRequired = QStringLiteral("Attenzione, Paese estero richiesto.");
            c.Required = 1;
        },
        {"Locked", "OLEDropMdoe", "MatchEntry", "SqlString", "MsgRequired", "Required"});
}

TEST_F(DesignDataTest, MunicipalityPicker)
{
    roundTrip<comboCom>(
        [](comboCom &c) {
            c.setBackStyle(0);
            c.MsgRequired = QStringLiteral("Attenzione, campo comune richiesto.");
            c.Required = 1;
        },
        {"BackStyle", "MsgRequired", "Required"});
}

TEST_F(DesignDataTest, UnitPicker)
{
    roundTrip<comboKgt>(
        [](comboKgt &k) {
            k.setField(QStringLiteral("umiTerzi"));
            k.setValue(Value(2));
        },
        {"Field", "Value"});
}

TEST_F(DesignDataTest, KeysOfAnyCaseAreRead)
{
    // One key is all capitals and one all lower case, while the button asks for neither spelling.
    // Style is left out to show that a missing key gives 1.
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("CAPTION"), QStringLiteral("&Esci"));
    bag.writeProperty(QStringLiteral("spacing"), 9);
    slxButton b(m_form);
    b.readProperties(bag);
    EXPECT_EQ(b.Caption(), QStringLiteral("&Esci"));
    EXPECT_EQ(b.Spacing(), 9);
    EXPECT_EQ(b.Style(), 1); // absent: the default

    PropertyBag text;
    text.writeProperty(QStringLiteral("negative"), true);
    text.writeProperty(QStringLiteral("oledropmode"), 1);
    slxText t(m_form);
    t.readProperties(text);
    EXPECT_TRUE(t.NegativeNumbers());
    EXPECT_EQ(t.OleDropMode(), 1);

    // The two keys carry different values so that the result tells which was read: 1 comes from
    // the combo's own key, 2 would mean that it had taken the text box's.
    PropertyBag combo;
    combo.writeProperty(QStringLiteral("OLEDROPMDOE"), 1);
    combo.writeProperty(QStringLiteral("OLEDropMode"), 2); // not the combo's key
    slxCombo c(m_form);
    c.readProperties(combo);
    EXPECT_EQ(c.OleDropMode(), 1);
}

TEST_F(DesignDataTest, AssignmentsNotifyTheDesigner)
{
    slxText t(m_form);
    QSignalSpy spy(&t, &slxText::propertyChanged);
    t.setNegativeNumbers(true);
    t.setMaxLength(3);
    // The count is asserted, not just expected, because the lines below index into the spy and
    // need both entries to exist.
    ASSERT_EQ(spy.count(), 2);
    // The signal carries the property's name, not its storage key: NegativeNumbers here against
    // "Negative" in the bag, and below OLEDropMode against "OLEDropMdoe".
    EXPECT_EQ(spy[0][0].toString(), QStringLiteral("NegativeNumbers"));
    EXPECT_EQ(spy[1][0].toString(), QStringLiteral("MaxLength"));

    slxCombo c(m_form);
    QSignalSpy cs(&c, &slxCombo::propertyChanged);
    c.setOleDropMode(1);
    ASSERT_EQ(cs.count(), 1);
    EXPECT_EQ(cs[0][0].toString(), QStringLiteral("OLEDropMode"));
}

TEST_F(DesignDataTest, ReadingAppliesEnabledAndTheLook)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Enabled"), false);
    bag.writeProperty(QStringLiteral("Appearance"), 5);
    bag.writeProperty(QStringLiteral("ControlType"), 3);
    bag.writeProperty(QStringLiteral("DecDigits"), 3);
    bag.writeProperty(QStringLiteral("Value"), 1234.5);
    // The box is configured through the bag alone, so the checks show that reading updates the
    // widget as well as the stored fields. With three decimals 1234.5 becomes "1.234,500": a dot
    // for thousands, a comma for decimals, zeros as padding.
    slxText t(m_form);
    t.readProperties(bag);
    EXPECT_FALSE(t.isEnabled());
    EXPECT_EQ(t.edgeKind(), 10);
    EXPECT_EQ(t.Text(), QStringLiteral("1.234,500"));
}

} // namespace
