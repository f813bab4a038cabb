#include "FocusValidator.h"
#include "KeyQueue.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with two fields and a button; the first field refuses to be left while `refuse` is set.
class FocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FocusValidator::install();
        auto *layout = new QVBoxLayout(&m_window);
        m_first = new QLineEdit(&m_window);
        m_second = new QLineEdit(&m_window);
        m_button = new QPushButton(QStringLiteral("Salva"), &m_window);
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        layout->addWidget(m_button);
        QObject::connect(m_button, &QPushButton::clicked, [this]() { ++m_clicks; });
        FocusValidator::setValidateHandler(m_first, [this](bool &cancel) {
            ++m_validations;
            cancel = m_refuse;
        });
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_first->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this]() { return m_first->hasFocus(); }));
        m_validations = 0;
    }

    QWidget m_window;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QPushButton *m_button = nullptr;
    bool m_refuse = true;
    int m_validations = 0;
    int m_clicks = 0;
};

TEST_F(FocusTest, CancelKeepsTheFocusOnTab)
{
    QTest::keyClick(m_first, Qt::Key_Tab);
    EXPECT_TRUE(m_first->hasFocus());
    EXPECT_EQ(m_validations, 1);
    m_refuse = false;
    QTest::keyClick(m_first, Qt::Key_Tab);
    EXPECT_TRUE(m_second->hasFocus());
    EXPECT_EQ(m_validations, 2);
}

TEST_F(FocusTest, CancelSwallowsTheClick)
{
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_TRUE(m_first->hasFocus());
    EXPECT_EQ(m_clicks, 0);
    EXPECT_EQ(m_validations, 1);
    m_refuse = false;
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_clicks, 1);
}

// The field's check asked a question for the refused press: the release of that press went to the
// question, or was dropped while it showed, or never came (answered by a key). The next click is the
// user's own, whole.
TEST_F(FocusTest, ClickAfterARefusedPressWhoseReleaseWasLostTakesEffect)
{
    QTest::mousePress(m_button, Qt::LeftButton);
    EXPECT_TRUE(m_first->hasFocus());
    EXPECT_EQ(m_validations, 1);
    m_refuse = false;
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_clicks, 1);
    EXPECT_TRUE(m_button->hasFocus());
}

TEST_F(FocusTest, AControlWithoutCausesValidationLetsTheFieldGoUntilLater)
{
    FocusValidator::setCausesValidation(m_button, false);
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(m_validations, 0);
    // moving on from the button to a field that validates checks the pending field first
    m_second->setFocus();
    QTest::qWait(0);
    EXPECT_EQ(m_validations, 1);
    EXPECT_TRUE(m_first->hasFocus());
}

// Fields left for controls that check nothing are checked, in the order they were left, before the
// one left now; a refusal puts the focus on the refused one and the others stay pending.
TEST_F(FocusTest, FieldsLeftForControlsThatCheckNothingComeFirst)
{
    m_refuse = false;
    QStringList order;
    FocusValidator::setValidateHandler(m_first, [&](bool &cancel) {
        order << QStringLiteral("first");
        cancel = m_refuse;
    });
    FocusValidator::setValidateHandler(m_second, [&](bool &) { order << QStringLiteral("second"); });
    FocusValidator::setCausesValidation(m_button, false);
    FocusValidator::setCausesValidation(m_second, false);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QTest::mouseClick(m_second, Qt::LeftButton);
    EXPECT_TRUE(order.isEmpty());
    FocusValidator::setCausesValidation(m_button, true);
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(m_button->hasFocus());

    // left again, and refused when the focus next moves: the focus goes to it, the click is dropped
    FocusValidator::setCausesValidation(m_second, true);
    order.clear();
    m_first->setFocus();
    QTest::qWait(0);
    FocusValidator::setCausesValidation(m_button, false);
    QTest::mouseClick(m_button, Qt::LeftButton);
    FocusValidator::setCausesValidation(m_button, true);
    m_refuse = true;
    m_clicks = 0;
    QTest::mouseClick(m_second, Qt::LeftButton);
    EXPECT_EQ(order, QStringList{QStringLiteral("first")});
    EXPECT_TRUE(m_first->hasFocus());
    // its form takes what is pending before closing: refused again, and then accepted
    FocusValidator::setCausesValidation(m_button, false);
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_FALSE(FocusValidator::instance().validatePending(&m_window));
    EXPECT_TRUE(m_first->hasFocus());
    QTest::mouseClick(m_button, Qt::LeftButton);
    m_refuse = false;
    EXPECT_TRUE(FocusValidator::instance().validatePending(&m_window));
    EXPECT_TRUE(FocusValidator::instance().validatePending(&m_window)); // nothing left
    EXPECT_EQ(order.size(), 3);
}

TEST_F(FocusTest, FocusMovedByCodeIsUndoneOnCancel)
{
    m_second->setFocus();
    QTest::qWait(0);
    EXPECT_TRUE(m_first->hasFocus());
    EXPECT_EQ(m_validations, 1);
}

TEST_F(FocusTest, QueuedTabArrivesAfterTheCurrentKey)
{
    m_refuse = false;
    QStringList order;
    // on the application, ahead of the validator, which moves the focus on Tab itself
    struct Filter : QObject
    {
        QStringList *order;
        QWidget *field;
        bool eventFilter(QObject *watched, QEvent *e) override
        {
            if (watched == field && e->type() == QEvent::KeyPress) {
                auto *k = static_cast<QKeyEvent *>(e);
                if (k->key() == Qt::Key_Return) {
                    order->append(QStringLiteral("enter start"));
                    KeyQueue::sendTab();
                    order->append(QStringLiteral("enter end"));
                    return true;
                }
                if (k->key() == Qt::Key_Tab)
                    order->append(QStringLiteral("tab"));
            }
            return false;
        }
    } filter;
    filter.order = &order;
    filter.field = m_first;
    qApp->installEventFilter(&filter);
    QTest::keyClick(m_first, Qt::Key_Return);
    EXPECT_EQ(order, (QStringList{QStringLiteral("enter start"), QStringLiteral("enter end")}));
    ASSERT_TRUE(QTest::qWaitFor([this]() { return m_second->hasFocus(); }));
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(order.last(), QStringLiteral("tab"));
    EXPECT_EQ(m_validations, 1); // the queued Tab was validated like a typed one
}

// Alt, or a menu's access key, hands the focus to the menu bar and back: no field is left for
// another, so the field that refuses to be left is not checked and nothing stays pending.
TEST_F(FocusTest, TheMenuBarTakingTheFocusChecksNothing)
{
    auto *bar = new QMenuBar(&m_window);
    bar->addMenu(QStringLiteral("&Schede"))->addAction(QStringLiteral("SA1"));
    m_window.layout()->setMenuBar(bar);
    bar->show();
    bar->setFocus(Qt::MenuBarFocusReason);
    QTest::qWait(0);
    EXPECT_TRUE(bar->hasFocus());
    m_first->setFocus(Qt::MenuBarFocusReason);
    QTest::qWait(0);
    EXPECT_TRUE(m_first->hasFocus());
    EXPECT_EQ(m_validations, 0);
}

// Tab and Shift+Tab meet the same stops in reverse order, also when a change of tab order moved a
// box made of parts (a box whose focus goes to its edit, whose viewport hands its focus back to the
// edit) and left the viewport behind: the viewport is no stop, in either direction.
TEST_F(FocusTest, ShiftTabRetracesTabOverBoxesMovedInTheChain)
{
    m_refuse = false;
    QList<QWidget *> boxes;
    for (int i = 0; i < 3; ++i) {
        auto *box = new QWidget(&m_window);
        auto *edit = new QPlainTextEdit(box);
        box->setFocusPolicy(Qt::StrongFocus);
        box->setFocusProxy(edit);
        m_window.layout()->addWidget(box);
        boxes << box;
    }
    // the third box before the second
    QWidget::setTabOrder(m_button, boxes[0]);
    QWidget::setTabOrder(boxes[0], boxes[2]);
    QWidget::setTabOrder(boxes[2], boxes[1]);
    QTest::qWait(0);
    const QList<QWidget *> stops = {m_first, m_second, m_button, boxes[0], boxes[2], boxes[1]};
    const auto at = [&]() {
        QWidget *f = QApplication::focusWidget();
        for (int i = 0; i < stops.size(); ++i)
            if (f && (f == stops[i] || stops[i]->isAncestorOf(f)))
                return i;
        return -1;
    };
    m_first->setFocus();
    QList<int> forward, back;
    for (int i = 0; i < stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << at();
    }
    for (int i = 0; i < stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back << at();
    }
    EXPECT_EQ(forward, (QList<int>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(back, (QList<int>{5, 4, 3, 2, 1, 0}));
}

} // namespace
