/*
 * Builds the permissions page from its model's content: a heading, a scrolling list of
 * PermissionRow views, and a button stack. In that stack EnableProtectionButton and the Continue
 * button take turns. The rows are created once, in the constructor. Every contentChanged from the
 * model runs redraw, which pushes the new content into the labels, the existing rows and the
 * buttons. Enable forwards to the model's enableProtection, while Continue and Skip call the
 * wizard's continue callback. The constructor draws first and then calls probe, with the redraw
 * connection already in place.
 */
#include "Views/Onboarding/PermissionsPage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Motion/QMEasing.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/Onboarding/PermissionsPageModel.h"
#include "Views/Kit/MainButton.h"
#include "Views/Onboarding/OnboardingBackButton.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/OnboardingPageParts.h"
#include "Views/Onboarding/PermissionRow.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qm {

namespace {
// Room around the button's shape for its glow.
constexpr int kGlowRoom = 12;
} // namespace

// The pulse runs from 0 to 1 in 1.5 s and loops forever. Its value handler turns that into m_glow,
// which paintEvent uses for the glow's size and opacity.
EnableProtectionButton::EnableProtectionButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_pulse(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("enableProtection"));
    setText(title);
    setFont(SystemFont::font(16, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(1500);
    m_pulse->setEasingCurve(QMEasing::easeInOut());
    // One swell then one fade, forever.
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal v = value.toReal();
        // Even loops use the value as is and odd loops invert it, so m_glow rises 0→1 and then
        // falls 1→0 with no jump between loops.
        m_glow = m_pulse->currentLoop() % 2 == 0 ? v : 1 - v;
        update();
    });
}

QSize EnableProtectionButton::sizeHint() const
{
    // The 28 is the button's padding around the text, and 2×kGlowRoom is the glow margin above and
    // below it.
    return {200, fontMetrics().height() + 28 + 2 * kGlowRoom};
}

void EnableProtectionButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // The check avoids restarting a pulse that is already running, which would make the glow jump
    // back to 0.
    if (m_pulse->state() != QAbstractAnimation::Running)
        m_pulse->start();
}

void EnableProtectionButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // Stopping while hidden means no repaints are scheduled for a button no one can see.
    m_pulse->stop();
}

void EnableProtectionButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    // Moving the top in by 8 and the bottom in by 16 lifts the shape 4 above the centre, which
    // leaves extra room below for the glow. For example, a height of 100 gives a shape from y 8 to
    // y 84.
    const QRectF shape = QRectF(rect()).adjusted(0, kGlowRoom - 4, 0, -kGlowRoom - 4);
    const QColor accent = Color::qmAccent();

    // The glow: the accent at 0.2 with radius 8 at rest, 0.5 with radius 16
    // at the swell, 4 below the button; drawn as rings that fade outwards.
    const qreal radius = 8 + 8 * m_glow;
    const qreal opacity = 0.2 + 0.3 * m_glow;
    const QRectF glowShape = shape.translated(0, 4);
    p.setPen(Qt::NoPen);
    constexpr int kRings = 6;
    // Rings are drawn from largest to smallest, each at one sixth of the opacity. The inner area
    // lies under all six and the outer edge under only one, so the glow fades outwards. At m_glow
    // 0, the outermost ring reaches 4 beyond the shape on every side.
    for (int i = kRings; i >= 1; --i) {
        const qreal grow = radius * i / kRings;
        p.setBrush(Color::withOpacity(accent, opacity / kRings));
        p.drawRoundedRect(glowShape.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), 14 + grow / 2, 14 + grow / 2);
    }

    QLinearGradient fill(shape.topLeft(), shape.topRight());
    fill.setColorAt(0, accent);
    fill.setColorAt(1, Color::withOpacity(accent, 0.8));
    p.setBrush(fill);
    p.drawRoundedRect(shape, 14, 14);

    // The shield and the label, centred together.
    const QFontMetricsF metrics(font());
    const qreal symbol = 14;
    const qreal textWidth = metrics.horizontalAdvance(text());
    // The group width is the 14-wide symbol, an 8 gap and the text, and it is centred as one unit
    // within the shape.
    const qreal total = symbol + 8 + textWidth;
    qreal x = shape.center().x() - total / 2;
    SystemSymbol::paint(p, QRectF(x, shape.center().y() - symbol / 2, symbol, symbol),
                        QStringLiteral("shield.checkered"), Qt::white);
    x += symbol + 8;
    p.setFont(font());
    p.setPen(Qt::white);
    p.drawText(QRectF(x, shape.top(), textWidth + 2, shape.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    p.drawFocusRing(shape, 14);
}

PermissionsPage::PermissionsPage(PermissionsPageModel &model, std::function<void()> onContinue,
                                 std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_onContinue(std::move(onContinue))
{
    setObjectName(QStringLiteral("permissionsPage"));
    const PermissionsPageContent &c = model.content();
    QVBoxLayout *column = onboarding::pageColumn(this, 24);
    column->addWidget(new OnboardingBackButton(std::move(onBack)));

    auto *heading = new QVBoxLayout;
    heading->setSpacing(8);
    m_title = onboarding::title(c.title);
    m_subtitle = onboarding::subtitle(c.subtitle);
    heading->addWidget(m_title);
    heading->addWidget(m_subtitle);
    heading->setContentsMargins(32, 0, 32, 0);
    column->addLayout(heading);

    // The rows take the height their descriptions need and scroll where
    // together they are taller than the page leaves them: squeezed, their
    // second lines were cut off.
    auto *rowsBody = new QWidget;
    auto *rows = new QVBoxLayout(rowsBody);
    rows->setSpacing(12);
    rows->setContentsMargins(32, 0, 32, 0);
    // One view per row in the first content. Later redraws update these views but never add or
    // remove any.
    for (const PermissionsPageContent::Row &row : c.rows) {
        auto *view = new PermissionRow(row);
        m_rows.append(view);
        rows->addWidget(view);
    }
    rows->addStretch(1);
    column->addWidget(onboarding::scrollArea(rowsBody), 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(32, 0, 32, 40);
    m_enable = new EnableProtectionButton(c.enableTitle);
    m_continue = new QMButton(c.continueTitle, {}, QMButton::Style::primary, true);
    m_continue->setObjectName(QStringLiteral("onboardingContinue"));
    // One of the two is shown at a time.
    markMainButton(m_enable);
    markMainButton(m_continue);
    // Skip gets its own copy of the continue callback.
    m_skip = onboarding::skipForNow(c.skipTitle, m_onContinue);
    buttons->addWidget(m_enable);
    buttons->addWidget(m_continue);
    buttons->addWidget(m_skip, 0, Qt::AlignHCenter);
    column->addLayout(buttons);

    connect(m_enable, &QAbstractButton::clicked, this, [this] { m_model.enableProtection(); });
    // An empty callback is ignored rather than called.
    const auto next = [this] {
        if (m_onContinue)
            m_onContinue();
    };
    connect(m_continue, &QAbstractButton::clicked, this, next);
    // The connection is made before probe, so any change probe reports reaches redraw.
    connect(&m_model, &PermissionsPageModel::contentChanged, this, &PermissionsPage::redraw);

    // Drawing first shows the current content at once, before probe reads the computer.
    redraw();
    m_model.probe();
}

void PermissionsPage::redraw()
{
    const PermissionsPageContent &c = m_model.content();
    m_title->setText(c.title);
    m_subtitle->setText(c.subtitle);
    // The loop stops at the shorter of the two lists, so content with a different row count only
    // updates the rows that exist.
    for (qsizetype i = 0; i < m_rows.size() && i < c.rows.size(); ++i)
        m_rows[i]->setRow(c.rows[i]);
    m_enable->setText(c.enableTitle);
    m_enable->setEnabled(c.enableEnabled);
    // showsContinue picks exactly one of Enable and Continue, so there is always one main button
    // on screen.
    m_enable->setVisible(!c.showsContinue);
    m_continue->setTitle(c.continueTitle);
    m_continue->setVisible(c.showsContinue);
    m_skip->setText(c.skipTitle);
}

} // namespace qm
