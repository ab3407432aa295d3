/*
 * Draws one controlled user's card and keeps it in step with its model. GuardianCardHeader paints
 * the whole header row itself from a GuardianUserCardContent value, and turns its chevron with a
 * 200 ms animation. GuardianUserCard stacks that header over an expanded part that stays hidden
 * while the card is collapsed. A header click only asks the model to toggle. The model's
 * expandedChanged signal then turns the chevron and shows or hides the expanded part, and
 * contentChanged repaints the header. The sections are built at the first expansion and kept after
 * that.
 */
#include "Views/GuardianDashboardView/GuardianUserCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"
#include "Views/GuardianDashboardView/GuardianCardSections.h"
#include "Views/Kit/TintColor.h"

#include <QEasingCurve>
#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAvatar = 40;
constexpr int kStatGap = 14;

QFont nameFont()
{
    return SystemFont::font(15, QFont::Medium);
}
QFont statusFont()
{
    return SystemFont::font(11);
}
QFont badgeFont()
{
    return SystemFont::font(9, QFont::DemiBold);
}
QFont statFont()
{
    return SystemFont::font(11, QFont::Medium);
}

// Width of one stat: a 10-wide icon, a 4 gap, then the value's advance. paintEvent steps x by the
// same amounts, so the two must change together.
int statWidth(const GuardianUserCardContent::MiniStat &stat)
{
    return 10 + 4 + QFontMetrics(statFont()).horizontalAdvance(stat.value);
}

int statsWidth(const QList<GuardianUserCardContent::MiniStat> &stats)
{
    int width = 0;
    for (const auto &stat : stats)
        width += statWidth(stat);
    // Gaps come only between stats, so three stats get two gaps of 14. The max makes an empty list
    // give 0 instead of -14.
    return width + kStatGap * std::max<qsizetype>(0, stats.size() - 1);
}

} // namespace

GuardianCardHeader::GuardianCardHeader(QWidget *parent)
    : QAbstractButton(parent)
    , m_turn(new QVariantAnimation(this))
{
    setObjectName(u"guardianCardHeader"_s);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_turn->setDuration(200);
    m_turn->setEasingCurve(QEasingCurve::OutCubic);
    // The animation only feeds m_angle. paintEvent reads it, so each tick repaints the chevron at
    // the new rotation.
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void GuardianCardHeader::setContent(const GuardianUserCardContent &content)
{
    // Equal content returns early, so repeated contentChanged signals cause no relayout or
    // repaint.
    if (content == m_content)
        return;
    m_content = content;
    setText(content.name);
    setAccessibleName(content.name);
    setAccessibleDescription(content.statusLine);
    // sizeHint depends on the mini stats' widths, so new content may change the preferred width.
    updateGeometry();
    update();
}

void GuardianCardHeader::setExpanded(bool expanded, bool animated)
{
    // Degrees applied to the chevron.right symbol: 90 turns it to point down.
    const qreal target = expanded ? 90 : 0;
    m_turn->stop();
    // Adding 1 to both sides lets qFuzzyCompare match a target of 0. A jump without animation, or
    // a target already reached, sets the angle at once instead of starting an empty animation.
    if (!animated || qFuzzyCompare(m_angle + 1, target + 1)) {
        m_angle = target;
        update();
        return;
    }
    // Starting from the current angle lets a reversal in mid-turn continue from where the chevron
    // is, with no snap.
    m_turn->setStartValue(m_angle);
    m_turn->setEndValue(target);
    m_turn->start();
}

QSize GuardianCardHeader::sizeHint() const
{
    // Name line, a 2 gap and the status line, but never lower than the 40 avatar.
    const int textHeight = QFontMetrics(nameFont()).height() + 2 + QFontMetrics(statusFont()).height();
    // The sum is avatar, gap, 160 for the texts, gap, stats, gap, and 12 for the chevron. Example:
    // two stats whose values are 30 and 20 wide give 44 + 34 + 14 = 92, so the width is 224 + 92 +
    // 24 = 340.
    const int width = kAvatar + 12 + 160 + 12 + statsWidth(m_content.miniStats) + 12 + 12;
    return {width, std::max(kAvatar, textHeight)};
}

QSize GuardianCardHeader::minimumSizeHint() const
{
    // The minimum keeps the avatar, a gap and 60 for text. The stats keep their width at paint
    // time, and the texts shrink into what remains.
    return {kAvatar + 12 + 60, sizeHint().height()};
}

void GuardianCardHeader::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const qreal h = height();
    const QColor accent = Color::qmAccent();

    // Avatar, its initial and the online dot on its bottom-trailing edge.
    const QRectF avatar(0, (h - kAvatar) / 2, kAvatar, kAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(accent, 0.15));
    p.drawEllipse(avatar);
    p.setFont(SystemFont::font(16, QFont::Medium));
    p.setPen(accent);
    p.drawText(avatar, Qt::AlignCenter, m_content.initial);
    // A 10 square on the avatar's bottom-right corner: a disc in the background colour rings a
    // 7-wide status disc, inset by 1.5 on each side.
    const QRectF dot(avatar.right() - 10, avatar.bottom() - 10, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmBgPrimary());
    p.drawEllipse(dot);
    p.setBrush(m_content.online ? Color::qmSuccess() : Color::qmTextMuted());
    p.drawEllipse(dot.adjusted(1.5, 1.5, -1.5, -1.5));

    // The trailing parts first: the texts take what is left.
    const qreal chevronSize = 12;
    const QRectF chevron(width() - chevronSize, (h - chevronSize) / 2, chevronSize, chevronSize);
    // The rotation turns about the chevron's centre. save/restore keeps the translation from
    // moving the drawing that follows.
    p.save();
    p.translate(chevron.center());
    p.rotate(m_angle);
    SystemSymbol::paint(p, QRectF(-chevronSize / 2, -chevronSize / 2, chevronSize, chevronSize), u"chevron.right"_s,
                        Color::qmTextMuted());
    p.restore();

    const QFontMetrics statMetrics(statFont());
    // Stats are right-aligned 12 before the chevron. statsLeft becomes the right limit for the
    // name and status texts.
    qreal x = chevron.left() - 12 - statsWidth(m_content.miniStats);
    const qreal statsLeft = x;
    for (const auto &stat : m_content.miniStats) {
        SystemSymbol::paint(p, QRectF(x, (h - 10) / 2, 10, 10), stat.icon, tintColor(stat.tint));
        x += 10 + 4;
        p.setFont(statFont());
        p.setPen(Color::qmTextSecondary());
        const int w = statMetrics.horizontalAdvance(stat.value);
        // The extra pixel keeps rounding from clipping the value's last glyph.
        p.drawText(QRectF(x, 0, w + 1, h), Qt::AlignVCenter | Qt::AlignLeft, stat.value);
        x += w + kStatGap;
    }

    // Name and badge over the status line.
    const qreal left = kAvatar + 12;
    // Space between the avatar's gap and the stats, clamped to 0 when the stats crowd the row.
    const qreal room = std::max<qreal>(0, statsLeft - 12 - left);
    const QFontMetrics nameMetrics(nameFont());
    const QFontMetrics statusMetrics(statusFont());
    const QFontMetrics badgeMetrics(badgeFont());
    const qreal block = nameMetrics.height() + 2 + statusMetrics.height();
    const qreal top = (h - block) / 2;
    const qreal badgeW = badgeMetrics.horizontalAdvance(m_content.badgeText) + 12;
    // The badge is always kept whole, and the name gets what is left after a 6 gap. Example: room
    // 150 and a badge 40 wide leave 104 for the name.
    const int nameRoom = int(std::max<qreal>(0, room - 6 - badgeW));
    const QString name = oneLine::fitted(m_content.name, nameMetrics, nameRoom);
    p.setFont(nameFont());
    p.setPen(Qt::white);
    // The drawn name's width, so the badge sits 6 after the name's end rather than at the end of
    // the room.
    const qreal nameW = std::min<qreal>(nameMetrics.horizontalAdvance(name), nameRoom);
    // The full name is drawn into a rect as wide as the fitted one; the return value says whether
    // it had to be cut.
    const bool nameCut = oneLine::draw(p, QRectF(left, top, nameW + 1, nameMetrics.height()).toAlignedRect(),
                                       Qt::AlignVCenter | Qt::AlignLeft, m_content.name);
    // The whole name where the row cuts it short.
    oneLine::setToolTip(this, nameCut ? m_content.name : QString());
    const QColor badgeColor = tintColor(m_content.badgeTint);
    const qreal badgeH = badgeMetrics.height() + 4;
    // A pill whose height is the badge text plus 4, centred on the name line; the corner radius of
    // half its height rounds its ends.
    const QRectF badge(left + nameW + 6, top + (nameMetrics.height() - badgeH) / 2, badgeW, badgeH);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(badgeColor, 0.15));
    p.drawRoundedRect(badge, badgeH / 2, badgeH / 2);
    p.setFont(badgeFont());
    p.setPen(badgeColor);
    p.drawText(badge, Qt::AlignCenter, m_content.badgeText);

    p.setFont(statusFont());
    p.setPen(Color::qmTextMuted());
    // The status line gets the whole room, because the badge only shares the name's line.
    oneLine::draw(p, QRectF(left, top + nameMetrics.height() + 2, room, statusMetrics.height()).toRect(),
                  Qt::AlignVCenter | Qt::AlignLeft, m_content.statusLine);

    // The ring sits 2 outside the widget's rect.
    p.drawFocusRing(QRectF(rect()).adjusted(-2, -2, 2, 2), 8);
}

void GuardianCardHeader::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

GuardianUserCard::GuardianUserCard(GuardianUserCardModel &model, GuardianCardDialogs dialogs, QWidget *parent)
    : QMGlassCard(16, 20, parent)
    , m_model(&model)
    , m_dialogs(std::move(dialogs))
{
    // The user's id in the object name tells cards apart when they are looked up by name.
    setObjectName(u"guardianUserCard_"_s + model.user().id);
    contentLayout()->setSpacing(0);

    m_header = new GuardianCardHeader;
    // The click does not expand the card itself; the view follows the model's expandedChanged. The
    // QPointer check covers a model deleted before the card.
    connect(m_header, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleExpand();
    });
    contentLayout()->addWidget(m_header);

    m_expanded = new QWidget;
    m_expanded->setObjectName(u"guardianCardExpanded"_s);
    auto *expanded = new QVBoxLayout(m_expanded);
    expanded->setContentsMargins(0, 0, 0, 0);
    expanded->setSpacing(0);
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, Color::qmBorder());
    divider->setPalette(line);
    expanded->addSpacing(12);
    expanded->addWidget(divider);
    expanded->addSpacing(12);
    m_expandedColumn = expanded;
    contentLayout()->addWidget(m_expanded);

    connect(&model, &GuardianUserCardModel::contentChanged, this, &GuardianUserCard::redraw);
    connect(&model, &GuardianUserCardModel::expandedChanged, this,
            [this](bool expanded) { showExpanded(expanded, true); });
    // The first state is shown only after the connections are made, and without animation, so a
    // card that opens already expanded shows its chevron at 90 straight away.
    redraw();
    showExpanded(model.isExpanded(), false);
}

GuardianUserCardModel *GuardianUserCard::model() const
{
    return m_model.data();
}

void GuardianUserCard::redraw()
{
    if (m_model)
        m_header->setContent(m_model->content());
}

void GuardianUserCard::showExpanded(bool expanded, bool animated)
{
    m_header->setExpanded(expanded, animated);
    // A collapsed card never built its sections: a long list of users costs
    // only their headers.
    if (expanded && !m_sections && m_model) {
        // The sections get the same model and the card's dialogs. Once made, they stay and are
        // only hidden on collapse.
        m_sections = new GuardianCardSections(*m_model, m_dialogs);
        m_expandedColumn->addWidget(m_sections);
    }
    m_expanded->setVisible(expanded);
}

} // namespace qm
