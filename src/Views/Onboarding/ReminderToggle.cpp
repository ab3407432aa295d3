/*
 * Draws a reminder row as a glass card, with the accent symbol painted in its left margin, the
 * title label, and a QMSwitch at the end. Every toggle of the switch is passed straight to the
 * onChange callback.
 */
#include "Views/Onboarding/ReminderToggle.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace qm {

namespace {
constexpr int kPadding = 14;
constexpr int kIconFrame = 24;
} // namespace

ReminderToggle::ReminderToggle(const QString &icon, const QString &title, bool isOn, std::function<void(bool)> onChange,
                               QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_switch(new QMSwitch(title, isOn, Color::qmAccent()))
{
    auto *layout = new QHBoxLayout(this);
    // The left margin, 14 + 24 + 12 = 50, keeps the title clear of the symbol frame painted at x
    // 14.
    layout->setContentsMargins(kPadding + kIconFrame + 12, kPadding, kPadding, kPadding);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(title, SystemFont::font(14), Qt::white, "reminderTitle"), 1);
    layout->addWidget(m_switch);
    // The callback is moved into the lambda; an empty one is skipped on each flip.
    connect(m_switch, &QAbstractButton::toggled, this, [onChange = std::move(onChange)](bool on) {
        if (onChange)
            onChange(on);
    });
}

void ReminderToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Color::qmGlassBorder(), 0.5));
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 14, 14);
    const qreal s = 16;
    // The 16-wide symbol is centred in the 24-wide frame, at x 14 + 4 = 18, and vertically in the
    // row.
    SystemSymbol::paint(p, QRectF(kPadding + (kIconFrame - s) / 2, (height() - s) / 2, s, s), m_icon,
                        Color::qmAccent());
}

} // namespace qm
