// A text only a fallback font draws, shown as a picture: the same pixels and
// the same size as a plain label of the text, and the fallback font is not
// kept loaded for it.

#include "DesignSystem/Typography/TextPicture.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include "support/MappedFontFiles.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// The popover's logo: a feather, which only the colour emoji font has.
const QString kFeather = u"\U0001FAB6"_s;

QImage shown(QLabel &label)
{
    label.resize(label.sizeHint());
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(QColor(0x0A, 0x0A, 0x0A));
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(TextPicture, ShowsWhatAPlainLabelOfTheTextShowsAtItsSize)
{
    const struct
    {
        const char *name;
        QString text;
        QFont font;
    } cases[] = {
        {"the popover's logo", kFeather, SystemFont::font(20)},
        {"a small emoji", kFeather, SystemFont::font(11)},
        {"two emoji, bold", kFeather + u"\U0001F6E1"_s, SystemFont::font(16, QFont::Bold)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QLabel> text(plainLabel(c.text, c.font, Qt::white));
        std::unique_ptr<QLabel> picture(TextPicture::label(c.text, c.font, Qt::white));
        EXPECT_EQ(picture->sizeHint(), text->sizeHint());
        EXPECT_EQ(picture->minimumSizeHint(), text->minimumSizeHint());
        EXPECT_EQ(shown(*picture), shown(*text));
        EXPECT_EQ(picture->accessibleName(), c.text);
    }
}

// Once the picture is made, no font file is mapped that drawing the
// label's own letters does not map: the fallback font has gone again.
TEST(TextPicture, KeepsNoFallbackFontLoaded)
{
    // From no font loaded at all.
    FontCaches::shared().release();
    const QFont font = SystemFont::font(20);
    std::unique_ptr<QLabel> letters(plainLabel(u"Quillmoor"_s, font, Qt::white));
    shown(*letters);
    const QStringList before = test::mappedFontFiles();
    ASSERT_FALSE(before.isEmpty());

    std::unique_ptr<QLabel> picture(TextPicture::label(kFeather + u"\U0001F9ED"_s, font, Qt::white));
    shown(*picture);
    shown(*letters);
    EXPECT_EQ(test::mappedFontFiles(), before);
}
