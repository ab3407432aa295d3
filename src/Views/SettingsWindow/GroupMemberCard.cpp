/*
 * Builds a member card top to bottom: a round Avatar with the initial, the name over the role, a
 * one-pixel divider and a centred row of GroupStatItem figures, and paints its own rounded
 * background. The widgets are made once from the content. name() returns the kept full name, since
 * the name label's text may be cut to the card's width, while initial() and role() read their
 * labels back. m_stats holds the figures in the content's order.
 */
#include "Views/SettingsWindow/GroupMemberCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/TintColor.h"
#include "Views/SettingsWindow/GroupStatItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

namespace {

// Side of the avatar's square in pixels; the painted circle fills the whole square.
constexpr int kAvatar = 44;

// The initial centred on a circle of the accent colour at 15 %.
class Avatar : public QLabel
{
public:
    explicit Avatar(const QString &initial)
    {
        setObjectName(QStringLiteral("memberInitial"));
        setTextFormat(Qt::PlainText);
        setText(initial);
        setAlignment(Qt::AlignCenter);
        setFixedSize(kAvatar, kAvatar);
        setFont(SystemFont::font(18, QFont::Medium));
        QPalette palette = this->palette();
        // WindowText gives the initial the full accent colour, drawn over the same accent at 15 %
        // opacity.
        palette.setColor(QPalette::WindowText, Color::qmAccent());
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter lives in its own block so it is destroyed before QLabel::paintEvent
            // opens a painter on the same widget; two active painters on one widget conflict.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Color::withOpacity(Color::qmAccent(), 0.15));
            painter.drawEllipse(QRectF(rect()));
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

GroupMemberCard::GroupMemberCard(const GroupMemberCardContent &member, QWidget *parent)
    : QWidget(parent)
    , m_fullName(member.name)
{
    setObjectName(QStringLiteral("groupMemberCard"));
    // The accessible name is the full name even when the shown label is cut short.
    setAccessibleName(member.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    m_initial = new Avatar(member.initial);
    column->addWidget(m_initial, 0, Qt::AlignHCenter);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = oneLineLabel(member.name, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "memberName");
    m_name->setAlignment(Qt::AlignCenter);
    // The name may be long: it is cut to the card's width, never widens it.
    m_name->setMinimumWidth(1);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_role = oneLineLabel(member.role, SystemFont::font(11), Color::qmTextMuted(), "memberRole");
    m_role->setAlignment(Qt::AlignCenter);
    names->addWidget(m_name);
    names->addWidget(m_role);
    column->addLayout(names);

    auto *divider = new QWidget;
    divider->setObjectName(QStringLiteral("memberDivider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    // The divider is a 1-pixel-high widget filled with the primary text colour at 10 % opacity.
    dividerPalette.setColor(QPalette::Window, Color::withOpacity(Color::qmTextPrimary(), 0.1));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(16);
    // Stretches on both sides centre the figures, however many member.stats holds.
    figures->addStretch(1);
    for (const auto &stat : member.stats) {
        auto *item = new GroupStatItem(stat.icon, stat.value, tintColor(stat.tint));
        figures->addWidget(item);
        m_stats.append(item);
    }
    figures->addStretch(1);
    column->addLayout(figures);
}

QString GroupMemberCard::initial() const
{
    return m_initial->text();
}

QString GroupMemberCard::role() const
{
    return m_role->text();
}

void GroupMemberCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The card's fill is a rounded rectangle with 12-pixel corners over the whole widget, painted
    // beneath the child widgets.
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, Color::qmBgSecondary());
    painter.setPen(QPen(Color::withOpacity(Qt::white, 0.04), 0.5));
    // Insetting by 0.25, half the 0.5 pen width, keeps the whole stroke inside the widget: on a
    // 200-wide card the line is centred at x = 0.25 and 199.75, so no half of it is clipped at the
    // edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 12, 12);
}

} // namespace qm
