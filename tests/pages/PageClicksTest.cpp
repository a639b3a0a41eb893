// Clicks on buttons and on links inside markup reach the window by element
// id; the busy markup plays the progress animation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QMovie>
#include <QRegularExpression>

#include "PageTestSupport.h"

namespace {

// What a user's click on each link of a label reports, in the order shown.
QStringList ClickEveryLink(ShownPage& shown, const QString& labelId) {
    // Clearing first means only this label's links are reported.
    shown.clicks.clear();
    QLabel* label = shown.Label(labelId);
    // Reads hrefs from the label's shown text, which holds each link as the view rewrote it. That
    // is why links written with single quotes, in upper case or with only an id are still found.
    static const QRegularExpression href(QStringLiteral(R"re(href="([^"]*)")re"));
    auto it = href.globalMatch(label->text());
    while (it.hasNext()) emit label->linkActivated(it.next().captured(1));
    return shown.clicks;
}

TEST(PageClicks, EveryButtonReportsItsId) {
    // Each page's resource number and the clickable elements it shows, in the order they are
    // clicked and expected back.
    const struct {
        int resource;
        QStringList buttons;
    } pages[] = {
        {128, {"ButtonPoll", "ButtonParameters", "CheckboxAutoPoll"}},
        {155, {"ButtonPoll", "ButtonParameters", "ButtonAlarms", "CheckboxAutoPoll"}},
        {166, {"ButtonPoll", "ButtonParameters", "ButtonClearTotals", "CheckboxAutoPoll"}},
        {165, {"ButtonClearTotals"}},
        {4, {"ButtonClearTotals"}},
        {176, {"ButtonClearTotals"}},
    };
    for (const auto& page : pages) {
        ShownPage shown(page.resource);
        for (const QString& id : page.buttons) {
            // ElementWidget looks the widget up by id; the cast yields null for anything that is
            // not a button or checkbox, and the assertion then stops the test.
            auto* button = qobject_cast<QAbstractButton*>(shown.view.ElementWidget(id));
            ASSERT_NE(button, nullptr) << id.toStdString();
            button->click();
        }
        // Clicks accumulate over the whole page, so both the ids and their order are checked.
        EXPECT_EQ(shown.clicks, page.buttons) << page.resource;
    }
}

TEST(PageClicks, DuneLinksReportTheirIds) {
    ShownPage shown(4);
    // Each address block carries two links, reported in the order they appear.
    EXPECT_EQ(ClickEveryLink(shown, QStringLiteral("N2Address")),
              (QStringList{"ButtonChangeN2Address", "ButtonN2AdvancedSettings"}));
    EXPECT_EQ(ClickEveryLink(shown, QStringLiteral("BNAddress")),
              (QStringList{"ButtonConfigureMSTP", "ButtonReadBackMSTP"}));
    EXPECT_EQ(ClickEveryLink(shown, QStringLiteral("MBAddress")),
              (QStringList{"ButtonConfigureModBus", "ButtonReadBackModBus"}));
}

TEST(PageClicks, RewrittenN2AddressKeepsItsLinks) {
    ShownPage shown(4);
    // Option 1 shows the N2 block; a hidden block reports no clicks.
    shown.view.SelectOption(QStringLiteral("ProtocolSelect"), 1);
    // The line as the poll writes it for another target address.
    shown.view.SetElementMarkup(
        QStringLiteral("N2Address"),
        QStringLiteral(
            "Target N2 Addr is 17 (<a href=\"#\" id=\"ButtonChangeN2Address\">Change</a>)"
            "&nbsp;&nbsp; <a href=\"#\" id=\"ButtonN2AdvancedSettings\"> N2 Advanced "
            "Settings</a>"));
    // The block's plain text keeps the link's text, "Change", in place of its markup.
    EXPECT_TRUE(shown.view.ElementText(QStringLiteral("N2Address"))
                    .startsWith(QStringLiteral("Target N2 Addr is 17 (Change)")));
    EXPECT_EQ(ClickEveryLink(shown, QStringLiteral("N2Address")),
              (QStringList{"ButtonChangeN2Address", "ButtonN2AdvancedSettings"}));

    shown.clicks.clear();
    // A link in rewritten markup can still be clicked by its id.
    shown.view.ClickElement(QStringLiteral("ButtonN2AdvancedSettings"));
    EXPECT_EQ(shown.clicks, QStringList{"ButtonN2AdvancedSettings"});

    // A plain text write leaves no link behind.
    shown.view.SetElementText(QStringLiteral("N2Address"), QStringLiteral("Target N2 Addr is 17"));
    // Writing plain text replaces the block's markup, so the link ids go with it.
    EXPECT_FALSE(shown.view.HasElement(QStringLiteral("ButtonChangeN2Address")));
}

TEST(PageClicks, AClickWhoseActionRewritesItsLineStillNamesTheLink) {
    ShownPage shown(4);
    shown.view.SelectOption(QStringLiteral("ProtocolSelect"), 1);
    // The block's markup as shown; the click handler writes it back unchanged.
    const QString line = shown.view.ElementMarkup(QStringLiteral("N2Address"));
    QStringList seenAfterRewrite;
    // The handler replaces the very link being clicked. The test checks that the id still arrives
    // exactly once.
    QObject::connect(&shown.view, &CPageView::ElementClicked, [&](const QString& id) {
        // What the Change action does on Apply: the line is written anew.
        shown.view.SetElementMarkup(QStringLiteral("N2Address"), line);
        seenAfterRewrite << id;
    });
    shown.view.ClickElement(QStringLiteral("ButtonChangeN2Address"));
    EXPECT_EQ(seenAfterRewrite, QStringList{"ButtonChangeN2Address"});
}

TEST(PageClicks, LinksNameTheirElementByIdOrByAddress) {
    ShownPage shown(128);
    // Four link forms: a bare id attribute, an upper-case single-quoted href with #, a plain href
    // value, and href="#" with no id, which reports nothing.
    shown.view.SetElementMarkup(
        QStringLiteral("statusMessage"),
        QStringLiteral("<a id=First>one</a> <A HREF='#Second'>two</A> <a href=\"Third\" "
                       "title=x>three</a> <a href=\"#\">none</a>"));
    EXPECT_EQ(ClickEveryLink(shown, QStringLiteral("statusMessage")),
              (QStringList{"First", "Second", "Third"}));
    // The markup is stripped down to the links' texts, including the one without an id.
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("statusMessage")),
              QStringLiteral("one two three none"));
}

TEST(PageClicks, HiddenElementsCannotBeClicked) {
    ShownPage shown(4);
    shown.view.ClickElement(QStringLiteral("ButtonChangeN2Address"));  // N2 block hidden
    EXPECT_TRUE(shown.clicks.isEmpty());

    ShownPage eskar(176);
    // On this page, option 1 hides Clear Totals and option 0 shows it again.
    eskar.view.SelectOption(QStringLiteral("ProtocolSelect"), 1);
    eskar.view.ClickElement(QStringLiteral("ButtonClearTotals"));
    EXPECT_TRUE(eskar.clicks.isEmpty());
    eskar.view.SelectOption(QStringLiteral("ProtocolSelect"), 0);
    eskar.view.ClickElement(QStringLiteral("ButtonClearTotals"));
    EXPECT_EQ(eskar.clicks, QStringList{"ButtonClearTotals"});
}

TEST(PageBusy, BusyMarkupPlaysTheAnimationAndClearingEmptiesTheCell) {
    const QString busy =
        QStringLiteral("<img src='res://Vantrel.exe/progress_bar.gif' alt='Communicating...'>");
    ShownPage shown(154);
    QLabel* status = shown.Label(QStringLiteral("statusMessage"));
    ASSERT_NE(status, nullptr);

    // Setting the busy markup puts a running animation with more than one frame on the label,
    // while ElementMarkup still returns the markup exactly as set.
    shown.view.SetElementMarkup(QStringLiteral("statusMessage"), busy);
    QMovie* movie = status->movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isValid());
    EXPECT_GT(movie->frameCount(), 1);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(shown.view.ElementMarkup(QStringLiteral("statusMessage")), busy);

    // Busy again (nested polls) and then cleared: no animation left running.
    shown.view.SetElementMarkup(QStringLiteral("statusMessage"), busy);
    // An empty string clears the cell: the label drops the movie, and no QMovie child is left from
    // either busy write.
    shown.view.SetElementMarkup(QStringLiteral("statusMessage"), QString());
    EXPECT_EQ(status->movie(), nullptr);
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_EQ(shown.view.ElementMarkup(QStringLiteral("statusMessage")), QString());
    EXPECT_TRUE(status->findChildren<QMovie*>().isEmpty());
}

// Counts the paints a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    // Returns false, so the label still receives and handles every event, paints included.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(PageBusy, ClearingTheAnimationRepaintsTheCell) {
    // Without a repaint the last frame of the animation stays on screen
    // although the cell is empty.
    ShownPage shown(128);
    QLabel* status = shown.Label(QStringLiteral("statusMessage"));
    ASSERT_NE(status, nullptr);
    shown.view.SetElementMarkup(
        QStringLiteral("statusMessage"),
        QStringLiteral("<img src='res://Vantrel.exe/progress_bar.gif' alt='Communicating...'>"));
    // Flushes the paints caused by the busy write, so only the paints that follow the clearing are
    // counted.
    QApplication::processEvents();
    PaintCounter counter;
    status->installEventFilter(&counter);
    shown.view.SetElementMarkup(QStringLiteral("statusMessage"), QString());
    QApplication::processEvents();
    // The filter is removed before the counter goes out of scope at the end of the test.
    status->removeEventFilter(&counter);
    EXPECT_GE(counter.paints, 1);
}

TEST(PageBusy, OtherImagesAreNotAnimations) {
    ShownPage shown(154);
    QLabel* status = shown.Label(QStringLiteral("statusMessage"));
    // A still image, a gif that does not exist, and the busy image with text beside it: none of
    // these becomes an animation.
    for (const char* markup :
         {"<img src='res://Vantrel.exe/logo.png'>", "<img src='res://Vantrel.exe/missing.gif'>",
          "Busy <img src='res://Vantrel.exe/progress_bar.gif'>"}) {
        shown.view.SetElementMarkup(QStringLiteral("statusMessage"), QString::fromUtf8(markup));
        EXPECT_EQ(status->movie(), nullptr) << markup;
        EXPECT_EQ(status->textFormat(), Qt::RichText) << markup;
        EXPECT_FALSE(status->text().contains(QStringLiteral("res://"))) << markup;
    }
}

}  // namespace

namespace {

// Delivers a left-button press and then a release at `at`, in widget coordinates, both
// synchronously. On release no button is still held, so its buttons state is NoButton.
void MouseClick(QWidget* widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

TEST(PageClicks, MouseOnALinkReportsItsId) {
    ShownPage shown(4);
    // Option 3 shows the BN block.
    shown.view.SelectOption(QStringLiteral("ProtocolSelect"), 3);
    QLabel* block = shown.Label(QStringLiteral("BNAddress"));
    // Processes pending events so the label's geometry is current before it is read.
    QApplication::processEvents();
    // The first link starts the block's first line.
    const QRect text = block->contentsRect();
    // Four pixels in from the left edge and half a line down lands on the first character of the
    // block's first link.
    MouseClick(block, text.topLeft() + QPoint(4, block->fontMetrics().height() / 2));
    EXPECT_EQ(shown.clicks, QStringList{"ButtonConfigureMSTP"});
}

}  // namespace
