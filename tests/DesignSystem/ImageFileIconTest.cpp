/*
 * Checks that ImageFileIcon::make turns a picture file into a QIcon that offers only the picture's
 * own size and scales down to any smaller request while keeping the picture's shape. It also
 * checks that the icon reads the file again whenever a pixmap is asked for, and that it is null
 * when the file is missing or not in the named format. Each test writes its files into a
 * QTemporaryDir, which removes them when it goes out of scope.
 */
#include "DesignSystem/Symbols/ImageFileIcon.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// A picture of one colour, written as PNG to `path`.
void writePicture(const QString &path, QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    // An ASSERT in a void helper ends only the helper, so a failed save is recorded but the
    // calling test goes on.
    ASSERT_TRUE(image.save(path, "PNG"));
}

} // namespace

TEST(ImageFileIcon, GivesEverySizeUpToThePicturesOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    writePicture(path, QSize(256, 256), Qt::red);
    const QIcon icon = ImageFileIcon::make(path, "png");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(256, 256)});

    struct Case
    {
        QSize asked;
        QSize given;
    };
    // A request larger than 256 is capped at 256. For 128x64 the square picture is fitted inside
    // the box, so the smaller side limits it to 64x64.
    const Case cases[] = {
        {{256, 256}, {256, 256}}, {{64, 64}, {64, 64}},
        {{16, 16}, {16, 16}},     {{512, 512}, {256, 256}}, // never larger than the picture
        {{128, 64}, {64, 64}},                              // fits inside, square kept
    };
    for (const Case &c : cases) {
        EXPECT_EQ(icon.actualSize(c.asked), c.given) << c.asked.width() << "x" << c.asked.height();
        const QImage drawn = icon.pixmap(c.asked).toImage();
        EXPECT_EQ(drawn.size(), c.given) << c.asked.width() << "x" << c.asked.height();
        // The centre pixel shows that the scaled pixmap holds the picture and is not just an empty
        // image of the right size.
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::red));
    }

    // The icon is painted into a 32x32 box at (4,4) on a transparent 40x40 canvas. Pixel (20,20)
    // lies inside the box and must be red, while (1,1) lies outside it and must stay transparent.
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter is scoped so that it has finished before the canvas pixels are read.
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(4, 4, 32, 32));
    }
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(1, 1).alpha(), 0);
}

// Nothing of the picture is kept: a size asked for again reads the file again.
TEST(ImageFileIcon, ReadsTheFileEachTimeASizeIsAskedFor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    writePicture(path, QSize(64, 64), Qt::red);
    const QIcon icon = ImageFileIcon::make(path, "png");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).toImage().pixelColor(32, 32), QColor(Qt::red));

    // The same path is overwritten with blue. Both the existing icon and a copy of it asked for a
    // new size now give blue, so no earlier pixels are reused.
    writePicture(path, QSize(64, 64), Qt::blue);
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).toImage().pixelColor(32, 32), QColor(Qt::blue));
    EXPECT_EQ(QIcon(icon).pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::blue));
}

TEST(ImageFileIcon, AFileThatIsNotAPictureOfItsFormatGivesNoIcon)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("icon.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QString bitmap = dir.filePath(QStringLiteral("bitmap.png"));
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(bitmap, "BMP"));
    }

    EXPECT_TRUE(ImageFileIcon::make(dir.filePath(QStringLiteral("missing.png")), "png").isNull());
    EXPECT_TRUE(ImageFileIcon::make(text, "png").isNull());
    // The file holds BMP data under a .png name, so it is the format argument that decides how the
    // file is read.
    EXPECT_TRUE(ImageFileIcon::make(bitmap, "png").isNull()); // read as the format named, not guessed
    EXPECT_FALSE(ImageFileIcon::make(bitmap, "bmp").isNull());
}
