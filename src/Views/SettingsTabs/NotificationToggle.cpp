/*
 * Builds one notification preference row: symbol, title over subtitle, and a switch, on a rounded
 * background painted by paintEvent. A click on the switch emits flipped with its new state. setOn
 * changes the switch only through setChecked, and flipped is tied to the switch's clicked signal
 * rather than its checked state, so the model setting a value does not come back as a flip.
 */
#include "Views/SettingsTabs/NotificationToggle.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

NotificationToggle::NotificationToggle(const QString &icon, const QString &title, const QString &subtitle, bool isOn,
                                       const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationToggle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);

    auto *symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("toggleIcon"));
    symbol->setFixedWidth(20);
    symbol->setAlignment(Qt::AlignCenter);
    // The pixmap is made once, at the device pixel ratio the widget has when constructed, at 14
    // inside a 20-wide centred column.
    symbol->setPixmap(SystemSymbol::pixmap(icon, 14, color, devicePixelRatioF()));
    row->addWidget(symbol);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(plainLabel(title, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "toggleTitle"));
    texts->addWidget(plainLabel(subtitle, SystemFont::font(12), Color::qmTextSecondary(), "toggleSubtitle"));
    row->addLayout(texts, 1);

    m_switch = new QMSwitch(title, isOn, Color::qmAccent());
    m_switch->setObjectName(QStringLiteral("toggleSwitch"));
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // isChecked is read inside the slot, after the click has already toggled the switch.
    connect(m_switch, &QMSwitch::clicked, this, [this] { emit flipped(m_switch->isChecked()); });
}

void NotificationToggle::setOn(bool isOn)
{
    // Only a different value is written, so an unchanged redraw leaves the switch alone.
    if (m_switch->isChecked() != isOn)
        m_switch->setChecked(isOn);
}

bool NotificationToggle::isOn() const
{
    return m_switch->isChecked();
}

void NotificationToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A plain QWidget paints no background of its own, so the rounded row with radius 10 is filled
    // here.
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, Color::qmBgSecondary());
}

} // namespace qm
