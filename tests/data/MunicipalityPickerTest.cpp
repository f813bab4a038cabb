// The municipality picker on the delivered list: every municipality is found by typing its name.
#include "ControlsTestSupport.h"
#include "DbFixture.h"
#include "Recordset.h"
#include "comboCom.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Types a text as a keyboard does, letters beyond ASCII included (their key is their capital).
void typeText(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

class DeliveredPickerTest : public DbFixture
{
protected:
    QString fixtureName() const override { return QStringLiteral("delivered"); }
    void SetUp() override
    {
        DbFixture::SetUp();
        m_form = new QWidget;
        m_form->resize(400, 200);
        m_next = new comboCom(m_form);
        m_next->setConnection(&db->vekCnn);
        m_next->setGeometry(10, 50, 220, 24);
        m_com = new comboCom(m_form);
        m_com->setConnection(&db->vekCnn);
        m_com->setGeometry(10, 10, 220, 24);
        QObject::connect(m_com, &comboCom::Validate, m_com, [this](bool &cancel) {
            bool mod = false;
            cancel = !m_com->Match(mod);
        });
    }
    void TearDown() override
    {
        delete m_form;
        settle();
        DbFixture::TearDown();
    }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < m_com->innerList()->count(); ++i)
            out << m_com->innerList()->itemText(i);
        return out;
    }

    QWidget *m_form = nullptr;
    comboCom *m_com = nullptr;
    comboCom *m_next = nullptr;
};

// The whole name typed (in small letters, which the picker turns into capitals) and the field left:
// the picker takes that municipality, or lists it among the names that begin the same way; never
// another town alone, never "not found". A name with a character the picker refuses cannot be typed.
TEST_F(DeliveredPickerTest, EveryMunicipalityIsFoundByItsFullName)
{
    std::unique_ptr<Recordset> rs =
        db->vekRs(QStringLiteral("SELECT PrvIstat * 1000 + ComIstat, ComDesc FROM Comuni ORDER BY ComDesc"),
                  Recordset::LockType::ReadOnly);
    int names = 0, lists = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const qint32 code = rs->field(0).toLong();
        const QString name = rs->field(1).toString();
        ++names;
        m_com->letValue(Value(0), Value(0));
        typeText(m_com->innerList(), name.toLower());
        if (m_com->Text().compare(name, Qt::CaseInsensitive) != 0) {
            ADD_FAILURE() << name.toStdString() << " cannot be typed: " << m_com->Text().toStdString();
            continue;
        }
        bool mod = false;
        if (m_com->Match(mod)) {
            EXPECT_EQ(m_com->Value(), Value(code))
                << name.toStdString() << " took " << m_com->Text().toStdString();
            continue;
        }
        ++lists;
        bool listed = false;
        for (int i = 0; i < m_com->innerList()->count(); ++i)
            listed = listed || (m_com->innerList()->itemData(i).toInt() == code &&
                                m_com->innerList()->itemText(i) == name);
        EXPECT_TRUE(listed) << name.toStdString() << ": not in " << items().join(u'|').toStdString();
    }
    EXPECT_EQ(names, 8048);
    EXPECT_GT(lists, 0);
    EXPECT_EQ(m_boxes.count(), 0);
}

// Typed with the keyboard: the accent is typed as an apostrophe. FORLI' begins another name too, so
// it comes first in the list and is selected; without the apostrophe the name begins Forlimpopoli as
// well, and the user picks from the list.
struct TypedCase
{
    const char *typed;
    QStringList listed;
};

class DeliveredPickerTyping : public DeliveredPickerTest, public ::testing::WithParamInterface<TypedCase>
{};

TEST_P(DeliveredPickerTyping, ListsTheNamesItBegins)
{
    m_form->show();
    QApplication::setActiveWindow(m_form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    m_com->setFocus(Qt::TabFocusReason);
    settle();
    typeKeys(QString::fromLatin1(GetParam().typed) + QStringLiteral("{TAB}"));
    EXPECT_EQ(items(), GetParam().listed);
    EXPECT_TRUE(m_com->isAncestorOf(QApplication::focusWidget())) << "the list waits for a choice";
    EXPECT_EQ(m_com->Value(), Value(40012));
    EXPECT_EQ(m_com->Sigla(), QStringLiteral("FC"));
    EXPECT_EQ(m_com->cap(), QStringLiteral("47100"));
    EXPECT_EQ(m_boxes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forli, DeliveredPickerTyping,
    ::testing::Values(TypedCase{"forli'", {QStringLiteral("FORLI'"), QStringLiteral("FORLI' DEL SANNIO")}},
                      TypedCase{"forli",
                                {QStringLiteral("FORLI'"), QStringLiteral("FORLI' DEL SANNIO"),
                                 QStringLiteral("FORLIMPOPOLI")}}));

} // namespace
