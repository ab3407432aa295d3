/*
 * Builds the first page of onboarding: the application icon (or a shield fallback), the product
 * name, a translated title, and the Get Started and Sign In actions. The icon is read once from a
 * path as a PNG; a missing or unreadable file leaves a null image, and AppIcon then draws the
 * shield in a circle with no shadow. Both buttons call their callbacks only when those are set.
 * The texts come from the given TextLookup by key. Nothing is redrawn after construction.
 */
#include "Views/Onboarding/WelcomePage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Platform/ResourceBundle.h"
#include "Views/Kit/MainButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

namespace {

// The icon's side in pixels, for both the image tile and the fallback circle.
constexpr int kIcon = 96;

// The application icon on its rounded tile, or the shield in its circle.
class AppIcon : public QWidget
{
public:
    explicit AppIcon(QImage image, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_image(std::move(image))
    {
        setFixedSize(kIcon, kIcon);
        // The drop shadow is added only when there is an image.
        if (!m_image.isNull()) {
            auto *shadow = new QGraphicsDropShadowEffect(this);
            shadow->setColor(Color::withOpacity(Color::qmAccent(), 0.3));
            shadow->setBlurRadius(40);
            shadow->setOffset(0, 8);
            setGraphicsEffect(shadow);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        if (m_image.isNull()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Color::withOpacity(Color::qmAccent(), 0.1));
            p.drawEllipse(box);
            SystemSymbol::paint(p, QRectF(box.center() - QPointF(20, 20), QSizeF(40, 40)),
                                QStringLiteral("shield.checkered"), Color::qmAccent());
            return;
        }
        QPainterPath tile;
        tile.addRoundedRect(box, 22, 22);
        p.setClipPath(tile);
        // Fitted, its proportions kept.
        QSizeF size = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), m_image);
    }

private:
    QImage m_image;
};

QImage readIcon(const QString &path)
{
    // An empty path skips the reader and gives a null image, so the shield shows.
    if (path.isEmpty())
        return {};
    // The format is fixed to PNG with detection off, so a file in any other format reads as a null
    // image and the shield shows.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QString WelcomePage::defaultIconPath()
{
    return ResourceBundle::module().resourcePath(QStringLiteral("appicon.png"));
}

WelcomePage::WelcomePage(std::function<void()> onContinue, std::function<void()> onSignIn, const TextLookup &text,
                         const QString &iconPath, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomePage"));
    QVBoxLayout *column = onboarding::pageColumn(this, 28);
    column->setContentsMargins(32, 0, 32, 0);
    column->addStretch();

    const QImage icon = readIcon(iconPath);
    // m_showsIcon records whether the image loaded, and the object name below follows it.
    m_showsIcon = !icon.isNull();
    auto *appIcon = new AppIcon(icon);
    appIcon->setObjectName(m_showsIcon ? "appIcon" : "shieldIcon");
    column->addWidget(appIcon, 0, Qt::AlignHCenter);

    auto *names = new QVBoxLayout;
    names->setSpacing(10);
    // The product's name is shown as it is written, in every language.
    names->addWidget(plainLabel(QStringLiteral("Quillmoor"), SystemFont::font(36, QFont::Light), Qt::white), 0,
                     Qt::AlignHCenter);
    names->addWidget(onboarding::subtitle(text(QString::fromLatin1(trKey("onboarding.welcome.title"))), 16));
    column->addLayout(names);
    column->addStretch();

    auto *actions = new QVBoxLayout;
    actions->setSpacing(14);
    actions->setContentsMargins(40, 0, 40, 40);
    auto *start = new QMGradientButton(text(QString::fromLatin1(trKey("onboarding.welcome.getStarted"))), {}, true);
    start->setObjectName(QStringLiteral("getStarted"));
    markMainButton(start);
    // The callback is checked before calling, so an empty function makes the button do nothing.
    connect(start, &QAbstractButton::clicked, this, [onContinue = std::move(onContinue)] {
        if (onContinue)
            onContinue();
    });
    actions->addWidget(start);
    QAbstractButton *signIn = onboarding::textButton(text(QString::fromLatin1(trKey("onboarding.welcome.signIn"))), 14,
                                                     Color::qmTextSecondary());
    signIn->setObjectName(QStringLiteral("signIn"));
    // Sign In follows the same rule: an empty onSignIn makes the click do nothing.
    connect(signIn, &QAbstractButton::clicked, this, [onSignIn = std::move(onSignIn)] {
        if (onSignIn)
            onSignIn();
    });
    actions->addWidget(signIn, 0, Qt::AlignHCenter);
    column->addLayout(actions);
}

} // namespace qm
