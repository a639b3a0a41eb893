// The program's own message box (not the tests' recorder): a question
// whose Yes must be meant has No as its default button, so Enter answers
// No, where a plain question answers Enter with Yes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include "ui/Services.h"

namespace {

TEST(MessageBoxTest, EnterAnswersTheDefaultButton) {
    SetMessageService(nullptr);
    const struct {
        MsgButtons buttons;
        int enter;
    } cases[] = {
        {MsgButtons::YesNoDefaultNo, IDNO},
        {MsgButtons::YesNo, IDYES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        // Presses Enter in the box as soon as it is up.
        QTimer poller;
        poller.setInterval(0);
        QObject::connect(&poller, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poller.stop();
            QTest::keyClick(box, Qt::Key_Return);
        });
        poller.start();
        const int answer =
            Messages().Show(nullptr, QStringLiteral("Go on?"), QStringLiteral("Question"),
                            c.buttons, MsgIcon::Question);
        EXPECT_EQ(answer, c.enter);
    }
}

}  // namespace
