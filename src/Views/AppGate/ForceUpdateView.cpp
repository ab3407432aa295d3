/*
 * Builds the required-update screen as one column between two stretches on the aurora, top to
 * bottom: the illustration (picture or fallback emblem), the shared title and message, two glass
 * pills with the running and the required version joined by an arrow, and a gradient button capped
 * in width. The content constructor builds every widget and calls setContent last, so each label
 * exists before it is filled. The model constructor delegates to it, then re-applies the model's
 * content on each contentChanged and forwards the button's click to openUpdate. setContent copies
 * every field into its widget and reloads the picture.
 */
#include "Views/AppGate/ForceUpdateView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/AppGate/ForceUpdateModel.h"
#include "Views/AppGate/GateLayout.h"
#include "Views/AppGate/GlassPanel.h"
#include "Views/AppGate/ParagraphLabel.h"
#include "Views/AppGate/SymbolBadge.h"
#include "Views/BlockModal/BlockIllustration.h"

#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace qm {

namespace {

// Rounds the picture's corners, radius 24 on the 180-unit square.
constexpr qreal kCornerRadius = 24;

// The system's fixed-width font at a pixel size and weight, in which every character takes the
// same width. The version numbers use it.
QFont monospaced(int size, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

} // namespace

// The update picture in a 180-unit square with rounded corners, or, when the
// picture cannot be had, the download emblem in the same square. Both cast
// the same soft accent shadow.
class UpdateIllustration : public QWidget
{
public:
    // The fallback badge is made before setIllustration runs, because that call shows or hides it.
    // A fresh load then happens at the end of construction.
    explicit UpdateIllustration(const ForceUpdateContent &content)
    {
        setObjectName(QStringLiteral("illustration"));
        setFixedSize(ForceUpdateView::kIllustrationSize, ForceUpdateView::kIllustrationSize);
        m_fallback = new SymbolBadge(content.fallbackSymbol, Color::withOpacity(Color::qmAccent(), 0.1),
                                     Color::qmGradientStart(), Color::qmGradientEnd(), 100, 40, this);
        m_fallback->setObjectName(QStringLiteral("fallback"));
        // Centres the 100-unit badge in the 180-unit square: (180 - 100) / 2 = 40 on each axis.
        m_fallback->move((width() - m_fallback->width()) / 2, (height() - m_fallback->height()) / 2);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(Color::withOpacity(Color::qmAccent(), 0.3));
        shadow->setBlurRadius(40);
        shadow->setOffset(0, 8);
        // A graphics effect applies to what the widget and its children paint, so the picture and
        // the fallback badge get the same shadow.
        setGraphicsEffect(shadow);
        setIllustration(content.illustrationName);
    }

    // Looked up afresh each time the screen's content is set.
    void setIllustration(const QString &name)
    {
        const qreal dpr = devicePixelRatioF();
        // Loads at device pixels so the picture stays sharp: at a ratio of 1.5, ceil(180 × 1.5) =
        // 270 pixels square, and setting that ratio back on the image makes it draw at 180 units.
        const int pixels = int(std::ceil(ForceUpdateView::kIllustrationSize * dpr));
        m_picture = BlockIllustration::load(name, QSize(pixels, pixels));
        m_picture.setDevicePixelRatio(dpr);
        // The badge shows exactly when the load gives a null image.
        m_fallback->setVisible(m_picture.isNull());
        update();
    }

    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // With no picture nothing is drawn here, and the visible badge child paints itself.
        if (m_picture.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        p.setClipPath(clip);
        // Scales the image into the whole widget rectangle, inside the rounded clip.
        p.drawImage(QRectF(rect()), m_picture);
    }

private:
    SymbolBadge *m_fallback;
    QImage m_picture;
};

ForceUpdateView::ForceUpdateView(ForceUpdateModel &model, QWidget *parent)
    : ForceUpdateView(model.content(), parent)
{
    // The view is the connection's context, so the connection ends when the view is destroyed.
    connect(&model, &ForceUpdateModel::contentChanged, this, [this, &model] { setContent(model.content()); });
    connect(m_button, &QAbstractButton::clicked, &model, &ForceUpdateModel::openUpdate);
}

ForceUpdateView::ForceUpdateView(const ForceUpdateContent &content, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("forceUpdateView"));
    // Margins of 40 and spacing of 32; the stretches added first and last centre the column's
    // content vertically.
    QVBoxLayout *stack = GateLayout::auroraColumn(this, QMargins(40, 40, 40, 40), 32);
    stack->addStretch();

    m_illustration = new UpdateIllustration(content);
    stack->addWidget(m_illustration, 0, Qt::AlignHCenter);

    const auto texts = GateLayout::addTitleAndMessage(stack);
    m_title = texts.title;
    m_message = texts.message;

    // Fills the two label pointers it is handed by reference, so setContent can reach each pill's
    // label and version. The current version is drawn in the danger colour and the required one in
    // the success colour.
    const auto pill = [](const QColor &color, const char *name, QLabel *&label, QLabel *&version) {
        auto *panel = new GlassPanel(12);
        panel->setObjectName(QLatin1String(name));
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(16, 10, 16, 10);
        column->setSpacing(4);
        label = plainLabel(QString(), SystemFont::font(12), Color::qmTextMuted(), "label");
        version = plainLabel(QString(), monospaced(15, QFont::Medium), color, "version");
        column->addWidget(label, 0, Qt::AlignHCenter);
        column->addWidget(version, 0, Qt::AlignHCenter);
        return panel;
    };
    auto *versions = new QHBoxLayout;
    versions->setSpacing(16);
    versions->addStretch();
    versions->addWidget(pill(Color::qmDanger(), "currentVersion", m_currentLabel, m_currentVersion), 0,
                        Qt::AlignVCenter);
    auto *arrow = new QLabel;
    arrow->setPixmap(
        SystemSymbol::pixmap(QStringLiteral("arrow.right"), 12, Color::qmTextMuted(), devicePixelRatioF()));
    versions->addWidget(arrow, 0, Qt::AlignVCenter);
    versions->addWidget(pill(Color::qmSuccess(), "requiredVersion", m_requiredLabel, m_requiredVersion), 0,
                        Qt::AlignVCenter);
    versions->addStretch();
    stack->addLayout(versions);

    auto *button = new QMGradientButton(QString(), QString(), true);
    button->setObjectName(QStringLiteral("updateButton"));
    // The column's full width, but never wider than 280, centred: an
    // aligned widget would keep its natural width, so the row's stretches
    // take only what the cap leaves over.
    button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
    button->setMaximumWidth(280);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->addStretch(1);
    // The button's stretch factor of 1000 against the stretches' 1 gives it nearly all of the row
    // until the 280 cap. In a 440-wide column (520 − 2 × 40) it stops at 280, and the stretches
    // split the other 160, 80 each.
    buttonRow->addWidget(button, 1000);
    buttonRow->addStretch(1);
    stack->addLayout(buttonRow);
    m_button = button;

    stack->addStretch();
    // Runs last, after every label and the button exist.
    setContent(content);
}

void ForceUpdateView::setContent(const ForceUpdateContent &content)
{
    // Kept so that content() returns what is on screen.
    m_content = content;
    m_illustration->setIllustration(content.illustrationName);
    m_title->setText(content.title);
    m_message->setText(content.message);
    m_currentLabel->setText(content.current.label);
    m_currentVersion->setText(content.current.version);
    m_requiredLabel->setText(content.required.label);
    m_requiredVersion->setText(content.required.version);
    m_button->setTitle(content.buttonTitle);
    m_button->setSymbol(content.buttonSymbol);
}

bool ForceUpdateView::showsIllustration() const
{
    // True only when the last load returned a non-null image.
    return m_illustration->hasPicture();
}

} // namespace qm
