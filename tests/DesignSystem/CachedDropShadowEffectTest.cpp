// The gradient button's glow is blurred once and then drawn from what was
// kept, and it looks exactly as Qt's own drop shadow draws it.
#include "DesignSystem/Components/CachedDropShadowEffect.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMGradientButton.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// One gradient button with room around it for its glow, on an opaque
// background so that the glow's every pixel shows.
struct Stage
{
    QWidget widget;
    QMGradientButton *button;

    Stage(const QString &title, QSize size)
        : button(new QMGradientButton(title, u"flame.fill"_s, false, &widget))
    {
        widget.setAutoFillBackground(true);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, Color::qmBgPrimary());
        widget.setPalette(palette);
        widget.resize(size + QSize(80, 80));
        button->setGeometry(QRect(QPoint(40, 40), size));
    }

    QImage render(qreal devicePixelRatio)
    {
        QImage image(widget.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        widget.render(&image);
        return image;
    }

    CachedDropShadowEffect *effect() const { return qobject_cast<CachedDropShadowEffect *>(button->graphicsEffect()); }
};

// Gives the button the keyboard focus as Tab would, so that it draws its ring.
void focusByKeyboard(Stage &stage)
{
    stage.widget.show();
    stage.widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &stage.widget; }, 5000));
    stage.button->setFocus(Qt::TabFocusReason);
    stage.widget.setAttribute(Qt::WA_KeyboardFocusChange);
    QCoreApplication::processEvents();
}

} // namespace

TEST(CachedDropShadowEffect, DrawsWhatQtsDropShadowDrew)
{
    const struct
    {
        const char *name;
        QString title;
        QSize size;
        qreal devicePixelRatio;
        bool focused;
    } cases[] = {
        {"compact", u"Get started"_s, QSize(180, 44), 1, false},
        {"full width", u"Sign in"_s, QSize(360, 48), 1, false},
        {"taller than its corners", u"Go"_s, QSize(90, 90), 1, false},
        {"on a screen of twice the pixels", u"Get started"_s, QSize(180, 44), 2, false},
        {"on a screen of one and a half", u"Get started"_s, QSize(181, 45), 1.5, false},
        {"with the focus ring", u"Get started"_s, QSize(180, 44), 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Stage cached(c.title, c.size);
        Stage reference(c.title, c.size);
        auto *qtShadow = new QGraphicsDropShadowEffect;
        qtShadow->setColor(Color::withOpacity(Color::qmAccent(), 0.25));
        qtShadow->setBlurRadius(20);
        qtShadow->setOffset(0, 4);
        reference.button->setGraphicsEffect(qtShadow);
        // One window holds the focus at a time: each is drawn while it does.
        if (c.focused)
            ASSERT_NO_FATAL_FAILURE(focusByKeyboard(cached));
        const QImage drawn = cached.render(c.devicePixelRatio);
        if (c.focused)
            ASSERT_NO_FATAL_FAILURE(focusByKeyboard(reference));
        const QImage expected = reference.render(c.devicePixelRatio);
        ASSERT_EQ(drawn.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                differing += drawn.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        // The glow reaches past the button, below more than above.
        const QRect button = cached.button->geometry();
        EXPECT_NE(drawn.pixelColor(button.center().x(), button.bottom() + 8), Color::qmBgPrimary());
    }
}

TEST(CachedDropShadowEffect, BlursAgainOnlyWhenWhatItIsMadeFromChanges)
{
    Stage stage(u"Get started"_s, QSize(180, 44));
    CachedDropShadowEffect *effect = stage.effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->shadow().isNull());

    stage.render(1);
    const qint64 first = effect->shadow().cacheKey();
    EXPECT_FALSE(effect->shadow().isNull());

    // Repaints for the button's own reasons: its silhouette stays.
    stage.render(1);
    stage.button->setDown(true);
    stage.render(1);
    stage.button->setDown(false);
    stage.button->move(30, 30);
    stage.render(1);
    EXPECT_EQ(effect->shadow().cacheKey(), first);

    // The focus ring changes the silhouette at the corners: the shadow is
    // made again once, and kept while the ring shows.
    ASSERT_NO_FATAL_FAILURE(focusByKeyboard(stage));
    stage.render(1);
    const qint64 focused = effect->shadow().cacheKey();
    EXPECT_NE(focused, first);
    stage.render(1);
    EXPECT_EQ(effect->shadow().cacheKey(), focused);

    // Another size, another screen: a new shadow each, kept in turn.
    stage.button->resize(220, 44);
    stage.render(1);
    const qint64 wider = effect->shadow().cacheKey();
    EXPECT_NE(wider, focused);
    stage.render(1);
    EXPECT_EQ(effect->shadow().cacheKey(), wider);
    stage.render(2);
    const qint64 sharp = effect->shadow().cacheKey();
    EXPECT_NE(sharp, wider);
    EXPECT_EQ(effect->shadow().devicePixelRatio(), 2);
    stage.render(2);
    EXPECT_EQ(effect->shadow().cacheKey(), sharp);
}
