// The numeric-entry filter with real key events on a small dialog that has
// the kinds of fields the parameter dialogs have.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/CIdDialog.h"

namespace {

enum { kSigned = 1035, kDecimal = 1092, kPlain = 1040, kExempt = 1107, kList = 1037, kButton = 1 };

class KeyTestDialog : public CIdDialog {
public:
    KeyTestDialog() {
        for (int id : {kSigned, kDecimal, kPlain, kExempt}) Add(id, new QLineEdit(this));
        auto* list = Add(kList, new QComboBox(this));
        list->addItems({"apple", "banana", "cherry"});
        Add(kButton, new QPushButton("Exit", this));
        SetFieldLimit(kSigned, 9);
        InstallKeyboardFilter(
            {.decimal = {kSigned, kDecimal}, .negatable = {kSigned}, .exempt = {kExempt}});
    }
    QLineEdit* Field(int id) const { return ControlAs<QLineEdit>(id); }
};

struct KeyboardFilterTest : ::testing::Test {
    KeyTestDialog dialog;
    void SetUp() override { dialog.show(); }

    // Puts `text` in the field with the selection [start, start + length)
    // (length 0: the caret at start), types `key`, returns the field.
    QLineEdit* Type(int id, const QString& text, int start, int length, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QLineEdit* field = dialog.Field(id);
        field->setText(text);
        if (length > 0)
            field->setSelection(start, length);
        else
            field->setCursorPosition(start);
        QTest::keyClick(field, key, modifiers);
        return field;
    }
};

TEST_F(KeyboardFilterTest, DecimalPointOnlyOncePerDecimalField) {
    struct Case {
        int id;
        const char* text;
        int start;
        int length;
        const char* expected;
    } cases[] = {
        {kDecimal, "1.5", 3, 0, "1.5"},  // second point refused
        {kDecimal, "1.5", 1, 1, "1.5"},  // the selected point is replaced
        {kDecimal, "1.5", 1, 2, "1."},   // a selection holding the point
        {kDecimal, "15", 1, 0, "1.5"},   // the first point is fine
        {kPlain, "1.5", 3, 0, "1.5."},   // not a decimal field
        {kSigned, "2.5", 0, 0, "2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Type(c.id, c.text, c.start, c.length, Qt::Key_Period)->text(), c.expected)
            << c.text << " at " << c.start;
        EXPECT_EQ(Type(c.id, c.text, c.start, c.length, Qt::Key_Period, Qt::KeypadModifier)->text(),
                  c.expected)
            << "keypad, " << c.text << " at " << c.start;
    }
}

TEST_F(KeyboardFilterTest, MinusNegatesASignedFieldAndMovesTheCaretWithTheSign) {
    QLineEdit* field = Type(kSigned, "2.5", 3, 0, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "-2.500000");
    EXPECT_EQ(field->cursorPosition(), 4);
    QTest::keyClick(field, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(field->text(), "2.500000");
    EXPECT_EQ(field->cursorPosition(), 3);

    // A selection keeps its length and moves with the sign.
    field = Type(kSigned, "12.5", 1, 2, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "-12.500000");  // longer than the typing limit, shown whole
    EXPECT_EQ(field->selectionStart(), 2);
    EXPECT_EQ(field->selectedText(), "2.");
    EXPECT_EQ(field->maxLength(), 10);
    dialog.SetText(kSigned, "1");
    EXPECT_EQ(field->maxLength(), 9);  // the typing limit is back

    // A lone minus reads as 0 and negates to a signed zero, as printf shows it.
    EXPECT_EQ(Type(kSigned, "-", 1, 0, Qt::Key_Minus)->text(), "-0.000000");
}

TEST_F(KeyboardFilterTest, MinusOnAWholeOrEmptyFieldLeavesALoneMinus) {
    for (int id : {kSigned, kDecimal, kPlain}) {
        QLineEdit* field = Type(id, "2.5", 0, 3, Qt::Key_Minus);
        EXPECT_EQ(field->text(), "-") << id;
        EXPECT_EQ(field->cursorPosition(), 1) << id;
        EXPECT_EQ(Type(id, "", 0, 0, Qt::Key_Minus)->text(), "-") << id;
    }
    // Elsewhere in a field that is not signed, minus does nothing.
    QLineEdit* field = Type(kDecimal, "12", 1, 0, Qt::Key_Minus);
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(field->cursorPosition(), 1);
}

TEST_F(KeyboardFilterTest, OnlyDigitsAndEditingKeysReachTheControls) {
    QLineEdit* field = Type(kDecimal, "12", 2, 0, Qt::Key_7);
    EXPECT_EQ(field->text(), "127");
    QTest::keyClick(field, Qt::Key_3, Qt::KeypadModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "27");
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Plus, Qt::Key_E, Qt::Key_F1,
                        Qt::Key_Comma, Qt::Key_Return, Qt::Key_Escape})
        QTest::keyClick(field, key);
    EXPECT_EQ(field->text(), "27");

    // An exempt field takes every key.
    EXPECT_EQ(Type(kExempt, "ab", 2, 0, Qt::Key_C)->text(), "abc");

    // A letter does not pick a list row.
    auto* list = dialog.ControlAs<QComboBox>(kList);
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_B);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->currentIndex(), 0);
    QTest::keyClick(list, Qt::Key_Down);  // arrows still work
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
