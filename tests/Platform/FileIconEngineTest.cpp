#include "Platform/FileIconEngine.h"

#include "Platform/ResourceBundle.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

namespace {

QString shippedIcon()
{
    return ResourceBundle::module().resourcePath(QStringLiteral("appicon-256.png"));
}

} // namespace

// Read again for each drawing, the icon draws as the icon made from its
// picture at once: the sizes it offers (a window's icon is taken at each of
// them), what it fits into a size, and its pixels, in each look.
TEST(FileIconEngine, DrawsAsTheIconOfItsPicture)
{
    QImageReader reader(shippedIcon(), "png");
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull());
    const QIcon eager(QPixmap::fromImage(picture));
    const QIcon lazy = FileIconEngine::icon(shippedIcon(), "png");
    ASSERT_FALSE(lazy.isNull());
    EXPECT_EQ(lazy.availableSizes(), eager.availableSizes());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        for (const QSize size : {QSize(256, 256), QSize(512, 512), QSize(48, 48), QSize(16, 16), QSize(64, 32)}) {
            SCOPED_TRACE(QStringLiteral("mode %1, %2x%3").arg(mode).arg(size.width()).arg(size.height()).toStdString());
            EXPECT_EQ(lazy.actualSize(size, mode), eager.actualSize(size, mode));
            EXPECT_EQ(lazy.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage());
        }
    }
}

// A file that is missing, or is no picture of the format named, gives no
// icon: the program keeps Qt's own.
TEST(FileIconEngine, AnUnreadableFileGivesANullIcon)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile notAPicture(folder.filePath(QStringLiteral("icon.png")));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a picture");
    notAPicture.close();
    const struct
    {
        const char *name;
        QString path;
        QByteArray format;
    } cases[] = {
        {"missing", folder.filePath(QStringLiteral("missing.png")), "png"},
        {"not a picture", notAPicture.fileName(), "png"},
        {"another format", shippedIcon(), "jpeg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(FileIconEngine::icon(c.path, c.format).isNull());
    }
}
