// Settings that cannot be written: the user hears of it once, with the file
// the program tried and the reason, and the window goes on working.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>

#include "AppTestSupport.h"
#include "app/MenuCommands.h"
#include "serial/CCommDialog.h"

using namespace apptest;

namespace {

TEST_F(MainWindowTest, UnwritableSettingsAreToldOnceWithWhereAndWhy) {
    // A file where the settings folder should be: every write fails, for
    // root too.
    const QString path = QString::fromStdString(vantrel::SettingsStore::User().path());
    QFile inTheWay(QFileInfo(path).path());
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    CVantrelDlg& w = Start();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].text.contains(path)) << messages.boxes[0].text.toStdString();
    EXPECT_TRUE(messages.boxes[0].text.contains("Not a directory"));
    EXPECT_EQ(w.StatusText(1), "Online - COM1: @ 1200bps");

    // Later failures say nothing more.
    Select(Model::Birch);
    WhenModalOpens<CCommDialog>(w.Port(), [](CCommDialog& dialog) {
        dialog.PortList()->setCurrentIndex(dialog.PortList()->findText("Comm 3"));
        dialog.accept();
    });
    w.OnSetCommPort();
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(w.CurrentModel(), Model::Birch);
    EXPECT_EQ(w.StatusText(1), "Online - COM3: @ 1200bps");
}

}  // namespace
