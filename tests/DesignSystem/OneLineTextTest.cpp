#include "DesignSystem/Typography/OneLineText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Stacked combining marks above and below one letter, as pasted "zalgo".
QString stackedMarks()
{
    QString text = u"z"_s;
    for (int i = 0; i < 40; ++i)
        text += QChar(i % 2 ? 0x0316 : 0x030D);
    return text + u" name"_s;
}

// The tooltip on screen, if one is.
const QLabel *shownToolTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"qtooltip_label"_s && w->isVisible())
            return qobject_cast<QLabel *>(w);
    }
    return nullptr;
}

// What a tooltip draws, read back as a reader of its document: its words,
// blanks simplified, without the invisible breaks a long word may be given.
QString readBack(const QLabel *shown)
{
    QTextDocument drawn;
    if (Qt::mightBeRichText(shown->text()))
        drawn.setHtml(shown->text());
    else
        drawn.setPlainText(shown->text());
    return drawn.toPlainText().remove(QChar(0x200B)).simplified();
}

// A label cut short in a narrow window, whose tooltip is asked for as the
// pointer resting on it would.
struct CutLabel
{
    explicit CutLabel(const QString &text)
    {
        host.resize(300, 60);
        auto *column = new QVBoxLayout(&host);
        label = oneLineLabel(text, QFont(), Qt::white, "line");
        column->addWidget(label);
        host.show();
        QCoreApplication::processEvents();
    }
    // The tooltip now on screen, if one is.
    const QLabel *showToolTip()
    {
        const QPoint at = label->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
        QCoreApplication::sendEvent(label, &help);
        return shownToolTip();
    }

    QWidget host;
    OneLineLabel *label = nullptr;
};

} // namespace

// Outside text on one line: isolated in its own direction, cut short with
// its whole text in the tooltip, and never drawn past its line.
TEST(OneLineLabel, IsolatesCutsAndClipsOutsideText)
{
    const struct
    {
        const char *name;
        QString text;
        bool cut;
    } cases[] = {
        {"short", u"Work hours"_s, false},
        {"very long", QString(5000, u'w'), true},
        {"right-to-left override", u"\u202Eevil name that turns the line"_s, false},
        {"line breaks", u"two\nlines"_s, false},
        {"stacked marks", stackedMarks(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(400, 120);
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 40, 0, 40);
        OneLineLabel *label = oneLineLabel(c.text, QFont(), Qt::white, "line");
        label->setFixedWidth(300);
        column->addWidget(label);
        host.show();
        QCoreApplication::processEvents();

        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->isCut(), c.cut);
        EXPECT_EQ(label->toolTip(), c.cut ? c.text : QString());
        // However long, it asks its layout for no more than a few characters.
        EXPECT_LE(label->minimumSizeHint().width(), 4 * label->fontMetrics().averageCharWidth());

        const QString shown = oneLine::fitted(c.text, label->fontMetrics(), label->width());
        EXPECT_EQ(shown.front(), QChar(0x2068));
        EXPECT_EQ(shown.back(), QChar(0x2069));
        EXPECT_FALSE(shown.contains(u'\n'));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());

        // Nothing drawn outside the label's own line.
        QImage picture(host.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        host.render(&picture, {}, {}, QWidget::DrawChildren);
        const QRect line = label->geometry();
        int outside = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (!line.contains(x, y) && qAlpha(picture.pixel(x, y)) != 0)
                    ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

// The label asks its layout for exactly its text's width on one line, and
// says whether it is cut, after every change that alters that width: a new
// text, a font of its own, and a font it inherits from its parent.
TEST(OneLineLabel, HintsFollowEveryChangeOfTextAndFont)
{
    QWidget host;
    OneLineLabel *label = oneLineLabel(u"Read"_s, QFont(), Qt::white, "line");
    label->setParent(&host);
    label->setFixedWidth(200);
    QFont big;
    big.setPixelSize(40);
    QFont small;
    small.setPixelSize(10);
    const QString longer = u"Read a chapter of the book"_s;

    const struct
    {
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"first text", [] {}},
        {"longer text", [&] { label->setText(longer); }},
        {"own large font", [&] { label->setFont(big); }},
        {"own small font", [&] { label->setFont(small); }},
        {"own font dropped, the parent's large one inherited",
         [&] {
             label->setFont(QFont());
             host.setFont(big);
         }},
        {"parent's font small", [&] { host.setFont(small); }},
        {"shorter text", [&] { label->setText(u"Go"_s); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const int width = label->fontMetrics().horizontalAdvance(oneLine::isolated(label->text()));
        const QMargins m = label->contentsMargins();
        EXPECT_EQ(label->sizeHint().width(), width + m.left() + m.right());
        EXPECT_EQ(
            label->minimumSizeHint().width(),
            std::min(width + m.left() + m.right(), 4 * label->fontMetrics().averageCharWidth() + m.left() + m.right()));
        EXPECT_EQ(label->isCut(), width > label->contentsRect().width());
    }
}

// The tooltip of a name cut short shows the name as typed, however much it
// looks like markup: no tag turns into bold, a picture or a link.
TEST(OneLineLabel, ShowsOutsideTextInItsTooltipAsItIs)
{
    const QString texts[] = {
        u"<b>Evenings</b> & <i>weekends</i> "_s + QString(300, u'w'),
        u"<img src=\"file:///etc/hosts\"> <a href=\"https://example.com\">x</a> "_s + QString(300, u'w'),
        u"plain & simple \"quotes\" "_s + QString(300, u'w'),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(30).toStdString());
        CutLabel cut(text);
        ASSERT_TRUE(cut.label->isCut());
        EXPECT_EQ(cut.label->toolTip(), text);

        const QLabel *shown = cut.showToolTip();
        ASSERT_TRUE(QToolTip::isVisible());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(readBack(shown), text.simplified());
        QToolTip::hideText();
    }
}

// A tooltip holding a long line (the websites a sheet cannot take, typed
// without a blank) wraps within the screen, breaking inside a word longer
// than the screen, and still reads as the text.
TEST(OneLineLabel, ItsTooltipWrapsWithinTheScreen)
{
    const QString texts[] = {
        u"These lines are no website: "_s + QString(324, u'w'),
        u"These lines are no website: "_s + QString(162, u'x') + u", "_s + QString(162, u'y') + u" and more words"_s,
        u"short words only, "_s.repeated(30),
        u"\u05D0\u05D1 "_s + QString(200, QChar(0x05D2)),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        CutLabel cut(text);
        ASSERT_TRUE(cut.label->isCut());

        const QLabel *shown = cut.showToolTip();
        ASSERT_NE(shown, nullptr);
        const QRect screen = cut.label->screen()->availableGeometry();
        EXPECT_LE(shown->width(), screen.width());
        EXPECT_TRUE(screen.contains(shown->geometry())) << shown->geometry().x() << " " << shown->width();
        EXPECT_EQ(readBack(shown), text.simplified());
        QToolTip::hideText();
    }
}
