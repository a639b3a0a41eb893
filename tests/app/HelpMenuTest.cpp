// The Help menu: the user guide by model and Dune device type, the error box
// when no guide can be found or opened, the product page (and what a stored
// address may change), the support window's links and keys, and the about
// box reached from the menu.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/CTechSupportDlg.h"
#include "app/MenuCommands.h"
#include "app/SupportContacts.h"
#include "app/UserGuides.h"
#include "models/ModelBinding.h"

using namespace apptest;

namespace {

const QString kGuideError = QString::fromUtf8(
    "An error occurred opening the users guide.\nPlease ensure the manuals exist, and Acrobat "
    "Reader\u00A9 is installed");

// Runs the test in a scratch working directory and puts it back after.
class HelpMenuTest : public MainWindowTest {
protected:
    QTemporaryDir workDir;
    QString previousDir = QDir::currentPath();

    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    }
    void TearDown() override {
        QDir::setCurrent(previousDir);
        MainWindowTest::TearDown();
    }
    // Every guide in "Manuals" under the working directory; the window looks
    // there only (relative, as the user's working directory gives it).
    CVantrelDlg& StartWithGuides() {
        QDir(workDir.path()).mkdir(QStringLiteral("Manuals"));
        for (const UserGuide& guide : AllUserGuides()) {
            QFile file(QDir(workDir.path()).filePath(QStringLiteral("Manuals/") + guide.file));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n");
        }
        MainWindowEnvironment env = Environment();
        env.guideFolders = {QStringLiteral("Manuals"), workDir.filePath(QStringLiteral("none"))};
        return Start(std::move(env));
    }
};

TEST_F(HelpMenuTest, UsersGuideFollowsModelAndDuneDeviceType) {
    CVantrelDlg& w = StartWithGuides();
    const struct {
        Model model;
        int option;  // ProtocolSelect row on the Dune page; -1 for none
        const char* file;
    } cases[] = {
        {Model::Alder, -1, "Alder-Guide.pdf"}, {Model::Birch, -1, "Birch-Guide.pdf"},
        {Model::Cedar, -1, "Cedar-Guide.pdf"}, {Model::Dune, 0, "Dune-Guide.pdf"},    // VT
        {Model::Dune, 1, "DuneN2-Guide.pdf"},  {Model::Dune, 2, "DuneLW-Guide.pdf"},  // LonWorks
        {Model::Dune, 3, "DuneBN-Guide.pdf"},  {Model::Dune, 4, "DuneMB-Guide.pdf"},
        {Model::Dune, 5, "DuneBN-Guide.pdf"},  // the Dune BN/MB
        {Model::Eskar, -1, "Eskar-Guide.pdf"}, {Model::Fern, -1, "Fern-Guide.pdf"},
        {Model::Grove, -1, "Grove-Guide.pdf"}, {Model::GroveBattery, -1, "GroveBattery-Guide.pdf"},
    };
    for (const auto& c : cases) {
        Select(c.model);
        if (c.option >= 0) w.Page().SelectOption("ProtocolSelect", c.option);
        shell.files.clear();
        w.OnCommand(kCmdUsersGuide);
        ASSERT_EQ(shell.files.size(), 1u) << c.file;
        EXPECT_EQ(shell.files[0], QStringLiteral("Manuals/") + c.file);
    }
    EXPECT_TRUE(messages.boxes.empty());
}

// The guides' table against the model bindings: every variant a binding has
// opens a guide that is built and installed, every guide built is opened by
// some variant, and a letter no variant has opens the model's own guide.
TEST(UserGuideTable, CoversEveryBoundVariantWithNothingLeftOver) {
    std::vector<std::string> listed;
    for (const UserGuide& guide : AllUserGuides()) listed.emplace_back(guide.file);
    const std::set<std::string> files(listed.begin(), listed.end());
    EXPECT_EQ(files.size(), listed.size()) << "each file listed once";
    std::set<std::string> opened;
    for (const ModelBinding& binding : ModelBindings()) {
        const auto none = [](char) { return false; };
        const std::string own = UserGuideFile(binding.model, none).toStdString();
        opened.insert(own);
        std::string letters;
        for (const ModelVariant& variant : binding.variants) {
            if (variant.letter) letters += variant.letter;
            opened.insert(UserGuideFile(binding.model, [&](char c) {
                              return c == variant.letter;
                          }).toStdString());
        }
        for (char c = '!'; c <= '~'; ++c) {
            if (letters.find(c) != std::string::npos) continue;
            EXPECT_EQ(UserGuideFile(binding.model, [c](char x) { return x == c; }).toStdString(),
                      own)
                << InfoOf(binding.model).cliName << " '" << c << "'";
        }
    }
    EXPECT_EQ(opened, files);
}

TEST_F(HelpMenuTest, UsersGuideErrorWhenMissingOrNothingOpensIt) {
    // No guides in the working directory and none installed: the desktop is
    // not even asked.
    MainWindowEnvironment env = Environment();
    env.guideFolders = {QStringLiteral("Manuals"), workDir.filePath(QStringLiteral("installed"))};
    Start(std::move(env));
    window->OnCommand(kCmdUsersGuide);
    EXPECT_TRUE(shell.files.empty());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, kGuideError);
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(messages.boxes[0].buttons, MsgButtons::Ok);

    // The guide is there but no program opens it.
    window.reset();
    messages.boxes.clear();
    StartWithGuides();
    shell.fileResult = false;
    window->OnCommand(kCmdUsersGuide);
    EXPECT_EQ(shell.files.size(), 1u);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, kGuideError);
}

TEST_F(HelpMenuTest, GuideFoundInTheInstalledFolderFromAnyDirectory) {
    QTemporaryDir installed;
    QFile guide(QDir(installed.path()).filePath(QStringLiteral("Fern-Guide.pdf")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.write("%PDF-1.4\n");
    guide.close();
    MainWindowEnvironment env = Environment();
    env.guideFolders = {QStringLiteral("Manuals"), installed.path()};
    Start(std::move(env));
    Select(Model::Fern);
    window->OnCommand(kCmdUsersGuide);
    ASSERT_EQ(shell.files.size(), 1u);
    EXPECT_EQ(shell.files[0], guide.fileName());
    EXPECT_TRUE(messages.boxes.empty());

    // The usual places start with the working directory's, as given, and
    // end with an installed data folder.
    const QStringList usual = DefaultGuideFolders();
    ASSERT_GE(usual.size(), 2);
    EXPECT_EQ(usual.front(), "Manuals");
    EXPECT_TRUE(usual.back().endsWith(QLatin1String("/share/vantrel/Manuals")))
        << usual.back().toStdString();
}

TEST_F(HelpMenuTest, ProductPageTakesOnlyAStoredWebAddress) {
    const struct {
        const char* stored;  // null: nothing stored
        QString opened;
    } cases[] = {
        {nullptr, SupportContact::kProductPage},
        {"https://distributor.example/flow", QStringLiteral("https://distributor.example/flow")},
        {"  http://distributor.example/  ", QStringLiteral("http://distributor.example/")},
        {"file:///etc/passwd", SupportContact::kProductPage},
        {"/usr/bin/xterm", SupportContact::kProductPage},
        {"javascript:alert(1)", SupportContact::kProductPage},
        {"", SupportContact::kProductPage},
    };
    Start();
    for (const auto& c : cases) {
        CSettingsKey key = ScratchSettings::Key();
        if (c.stored) {
            ASSERT_TRUE(key.WriteString(SupportContact::kProductPageSetting, c.stored));
        }
        shell.urls.clear();
        window->OnCommand(kCmdWwwSupport);
        ASSERT_EQ(shell.urls.size(), 1u);
        EXPECT_EQ(shell.urls[0], c.opened) << (c.stored ? c.stored : "(none)");
    }
}

TEST_F(HelpMenuTest, SupportWindowLinksAndClosing) {
    CTechSupportDlg support;
    EXPECT_EQ(support.windowTitle(), "Technical Support");
    QTextDocument shown;
    shown.setHtml(support.LinksLabel()->text());
    // A line break reads as a line separator or a newline, by Qt version.
    EXPECT_EQ(shown.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')),
              "Visit our Website\nEmail Technical Support");
    auto* address = support.findChild<QLabel*>(QStringLiteral("PostalAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text().split(QLatin1Char('\n')), SupportContact::kPostalAddress);

    // Each link, clicked, opens what it names through the shell.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (auto it = href.globalMatch(support.LinksLabel()->text()); it.hasNext();)
        emit support.LinksLabel()->linkActivated(it.next().captured(1));
    ASSERT_EQ(shell.urls.size(), 2u);
    EXPECT_EQ(shell.urls[0], SupportContact::kWebsite);
    EXPECT_EQ(shell.urls[1], QStringLiteral("mailto:") + SupportContact::kMailbox +
                                 QStringLiteral("?subject=Technical%20Support%20Enquiry"));
    // Nothing else is opened from it, whatever a link says.
    emit support.LinksLabel()->linkActivated(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(shell.urls.size(), 2u);

    support.show();
    QTest::keyClick(&support, Qt::Key_Escape);
    EXPECT_FALSE(support.isVisible());
    EXPECT_EQ(support.result(), QDialog::Rejected);
}

TEST_F(HelpMenuTest, MenuOpensSupportWindowAndAboutBoxThatAgreeWithTitle) {
    CVantrelDlg& w = Start();
    bool supportShown = false;
    WhenModalOpens<CTechSupportDlg>(w.Port(), [&](CTechSupportDlg& dialog) {
        supportShown = true;
        dialog.close();
    });
    w.OnCommand(kCmdEmailSupport);
    EXPECT_TRUE(supportShown);

    QString aboutText;
    WhenModalOpens<CAboutDlg>(w.Port(), [&](CAboutDlg& dialog) {
        aboutText = dialog.ControlText(CAboutDlg::kIdNameVersion);
        dialog.accept();
    });
    w.OnCommand(kCmdAbout);
    EXPECT_EQ(aboutText, w.windowTitle());
    EXPECT_EQ(aboutText, "Vantrel v3.12");
}

}  // namespace
