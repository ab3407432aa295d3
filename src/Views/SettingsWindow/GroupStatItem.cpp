/*
 * Stacks one figure's symbol, a 12-pixel pixmap in the given colour, over its value text in the
 * secondary colour. Only the value label is kept, and value() reads it back.
 */
#include "Views/SettingsWindow/GroupStatItem.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

GroupStatItem::GroupStatItem(const QString &icon, const QString &value, const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("groupStatItem"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    // The pixmap is made once, at the pixel ratio the widget reports during construction, and is
    // never rendered again afterwards.
    symbol->setPixmap(SystemSymbol::pixmap(icon, 12, color, devicePixelRatioF()));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    m_value = plainLabel(value, SystemFont::font(11, QFont::Medium), Color::qmTextSecondary(), "statValue");
    m_value->setAlignment(Qt::AlignCenter);
    column->addWidget(m_value, 0, Qt::AlignHCenter);
}

QString GroupStatItem::value() const
{
    return m_value->text();
}

} // namespace qm
