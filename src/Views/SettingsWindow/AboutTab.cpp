/*
 * Builds the about page as one vertical column, with equal stretches above and below so the icon,
 * name, version line and link sit together in the middle, each centred across. The texts come from
 * the model's content, read once in the constructor; nothing here follows later content changes. A
 * click on the link goes to the model's openWebsite.
 */
#include "Views/SettingsWindow/AboutTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsWindow/AboutTabModel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The icon fitted into its square with its proportions kept.
class AppIcon : public QWidget
{
public:
    explicit AppIcon(const QImage &image)
        : m_image(image)
    {
        setObjectName(QStringLiteral("aboutIcon"));
        // A fixed square, so the layout always gives the icon kIconSize by kIconSize, whatever the
        // image's own size.
        setFixedSize(AboutTab::kIconSize, AboutTab::kIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaled to fit inside the square with its proportions kept: a 240×120 image becomes
        // 120×60.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        // The fitted image is centred in the square: for 120×60 the offset is (0, 30), leaving
        // equal bands above and below.
        p.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), m_image);
    }

private:
    QImage m_image;
};

// A link drawn as its text alone, in the accent colour.
QPushButton *linkButton(const QString &label)
{
    auto *button = new QPushButton(label);
    button->setObjectName(QStringLiteral("aboutLink"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(SystemFont::font(12));
    // Both rules use the accent colour in place of %1. With the border removed, the outline is
    // what shows keyboard focus.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 2px 4px;"
                                         " color: %1; }"
                                         "QPushButton:focus { outline: 1px solid %1; border-radius: 4px; }")
                              .arg(Color::qmAccent().name()));
    return button;
}

} // namespace

AboutTab::AboutTab(AboutTabModel &model, const QImage &icon, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("aboutTab"));
    const AboutTabContent &c = m_model.content();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(20);
    column->addStretch(1);
    // A null image leaves the icon widget out entirely, so no empty square takes space in the
    // column.
    if (!icon.isNull())
        column->addWidget(new AppIcon(icon), 0, Qt::AlignHCenter);
    column->addWidget(plainLabel(c.productName, SystemFont::font(28, QFont::Bold), Qt::white, "aboutName"), 0,
                      Qt::AlignHCenter);
    column->addWidget(plainLabel(c.versionLine, SystemFont::font(12), Color::qmTextSecondary(), "aboutVersion"), 0,
                      Qt::AlignHCenter);
    QPushButton *link = linkButton(c.linkLabel);
    // Connected with the tab as context, so the connection ends when the tab is destroyed.
    connect(link, &QPushButton::clicked, this, [this] { m_model.openWebsite(); });
    column->addWidget(link, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace qm
