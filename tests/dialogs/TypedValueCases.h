#pragma once
// Tables of typed values for the "sent as typed or refused" property: an
// assignment on the command line, or texts typed into a dialog, and either
// the command that carries it or the refusal, with nothing at all sent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "dialogs/CParameterDialogBase.h"
#include "models/ModelBinding.h"

namespace typed {

inline DriverContext On(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    return context;
}

struct Typed {
    std::string assignment;
    // Refused: the whole message; accepted: empty.
    std::string refusal;
    // Accepted: the command that carries it.
    std::string command;
};

// A value outside what the setting takes.
inline Typed Refused(const std::string& name, const std::string& value,
                     const std::string& allowed) {
    return {name + "=" + value, name + " must be " + allowed + "\n", ""};
}
// A text that is no value of the setting's kind at all.
inline Typed NotValid(const std::string& name, const std::string& text,
                      const std::string& allowed) {
    return {name + "=" + text,
            "'" + text + "' is not a valid value for " + name + " (it must be " + allowed + ")\n",
            ""};
}
// A number whose integer part the ten-character command would cut.
inline Typed TooLarge(const std::string& name, const std::string& value) {
    return {name + "=" + value,
            name + " " + value + " is too large for the instrument's ten-character setting\n", ""};
}
inline Typed Sent(const std::string& assignment, const std::string& command) {
    return {assignment, "", command};
}

// `set` of the case on the variant's simulator: sent as typed, or refused
// with exit 2 before the instrument is touched.
template <class Simulator>
void CheckTyped(Model model, const Typed& c, std::size_t variantIndex = 0) {
    const ModelBinding& binding = BindingOf(model);
    const ModelVariant& variant = binding.variants[variantIndex];
    const std::string where =
        std::string(InfoOf(model).name) + "/" + std::string(variant.cliName) + ", " + c.assignment;
    DialogBench<Simulator> bench;
    std::ostringstream checkErr;
    EXPECT_EQ(CheckAssignments(binding, variant, {c.assignment}, checkErr), c.refusal.empty())
        << where << ": " << checkErr.str();
    std::ostringstream out, err;
    const int code = SetSettings(binding, variant, On(bench.port), {c.assignment}, out, err);
    if (!c.refusal.empty()) {
        EXPECT_EQ(code, 2) << where;
        EXPECT_EQ(err.str(), c.refusal) << where;
        EXPECT_EQ(bench.sent, "") << where << ": nothing at all is sent";
    } else {
        EXPECT_EQ(code, 0) << where << ": " << err.str();
        EXPECT_NE(bench.sent.find(c.command), std::string::npos) << where << ": " << bench.sent;
    }
}

// The dialogs: a typed entry the instrument would get as another number is
// refused with a message naming the field, and nothing is sent.
struct EntryCase {
    std::vector<std::pair<int, const char*>> texts;
    std::string message;  // empty: sent, with `command` among the writes
    std::string command;
};

// `confirmLoad`: the dialog says "Load Complete" after a Send.
template <class Dialog, class Simulator>
void CheckEntries(const std::vector<EntryCase>& cases, bool confirmLoad = true) {
    for (const auto& c : cases) {
        DialogBench<Simulator> bench;
        Dialog dialog(bench.main, "Idle", "Online");
        DialogBench<Simulator>::Open(dialog);
        ASSERT_TRUE(bench.messages.boxes.empty());
        bench.sent.clear();
        std::string where;
        for (const auto& [id, text] : c.texts) {
            dialog.SetText(id, QString::fromUtf8(text));
            where += std::to_string(id) + "=\"" + text + "\" ";
        }
        dialog.template ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
        if (!c.message.empty()) {
            ASSERT_FALSE(bench.messages.boxes.empty()) << where;
            EXPECT_EQ(bench.messages.boxes.front().text.toStdString(), c.message) << where;
            EXPECT_EQ(bench.messages.boxes.size(), 1u) << where;
            EXPECT_EQ(bench.sent, "") << where << ": nothing at all is sent";
        } else {
            if (confirmLoad) {
                ASSERT_FALSE(bench.messages.boxes.empty()) << where;
                EXPECT_EQ(bench.messages.boxes.back().caption, "Load Complete")
                    << where << bench.messages.boxes.back().text.toStdString();
            } else {
                for (const auto& box : bench.messages.boxes)
                    ADD_FAILURE() << where << ": " << box.text.toStdString();
            }
            EXPECT_NE(bench.sent.find(c.command), std::string::npos) << where << bench.sent;
        }
    }
}

// The keys of each field, as the workflow's table gives them: "." refused a
// second time in a decimal field, minus negating a signed one.
struct KeyRow {
    int id;
    bool decimal;
    bool isSigned;
};

template <class Dialog, class Simulator>
void CheckKeys(const std::vector<KeyRow>& rows) {
    DialogBench<Simulator> bench;
    bench.instrument->faults.silent = true;
    Dialog dialog(bench.main, "Idle", "Online");
    DialogBench<Simulator>::Open(dialog);
    for (const KeyRow& row : rows) {
        auto* field = dialog.template ControlAs<QLineEdit>(row.id);
        ASSERT_NE(field, nullptr) << row.id;
        field->setEnabled(true);
        field->setText(QStringLiteral("25"));
        field->setCursorPosition(1);
        QTest::keyClick(field, Qt::Key_Period);
        field->end(false);
        QTest::keyClick(field, Qt::Key_Period);
        EXPECT_EQ(field->text(), row.decimal ? "2.5" : "2.5.") << row.id;
        field->setText(QStringLiteral("2.5"));
        field->setCursorPosition(3);
        QTest::keyClick(field, Qt::Key_Minus);
        EXPECT_EQ(field->text(), row.isSigned ? "-2.500000" : "2.5") << row.id;
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Minus);
        EXPECT_EQ(field->text(), "-") << row.id << ": a whole selection becomes a lone minus";
    }
}

}  // namespace typed
