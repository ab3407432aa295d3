/*
 * Builds one device's row as a single horizontal line inside a rounded panel filled with the
 * secondary background: the platform symbol, a column with the name (and a badge chip when the row
 * carries badge text) over the platform text, then a status dot and the status text. The row keeps
 * a copy of its DevicesTabContent::Row and builds its widgets once in the constructor, with no
 * setters, so a changed device is shown by building a new row.
 */
#include "Views/SettingsWindow/DeviceRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMDot.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

} // namespace

DeviceRow::DeviceRow(const DevicesTabContent::Row &row, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), 10, parent)
    , m_row(row)
{
    setObjectName(QStringLiteral("deviceRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(12);
    line->addWidget(new SymbolIcon(row.icon, 20, Color::qmAccent(), 24), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    QLabel *name = oneLineLabel(row.name, SystemFont::font(14, QFont::Medium), Qt::white, "deviceName");
    // A minimum width of 1 lets the layout squeeze the name below its text's width instead of
    // widening the row.
    name->setMinimumWidth(1);
    nameLine->addWidget(name, 0);
    // Only rows with non-empty badge text get the chip; on the others the stretch follows the name
    // directly.
    if (!row.badge.isEmpty()) {
        const QMCapsuleChip::Colors badge{Color::qmBgElevated(), Color::qmTextSecondary(), Color::qmBgElevated(),
                                          Color::qmTextSecondary()};
        auto *chip = new QMCapsuleChip(row.badge, {}, badge, 11);
        chip->setObjectName(QStringLiteral("deviceBadge"));
        // The chip serves as a static label: not checkable and outside the focus chain, so a click
        // or Tab never toggles or selects it.
        chip->setCheckable(false);
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setPadding(8, 2);
        nameLine->addWidget(chip, 0, Qt::AlignVCenter);
    }
    // The stretch keeps the name and badge packed to the left of the text column.
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    QLabel *platform = plainLabel(row.platform, SystemFont::font(12), Color::qmTextSecondary(), "devicePlatform");
    platform->setMinimumWidth(1);
    texts->addWidget(platform);
    line->addLayout(texts, 1);

    // The dot and the status text share this one colour, success for an active device and muted
    // otherwise, so the two always agree.
    const QColor mark = row.active ? Color::qmSuccess() : Color::qmTextMuted();
    auto *dot = new QMDot(6, mark);
    dot->setObjectName(QStringLiteral("deviceDot"));
    line->addWidget(dot, 0, Qt::AlignVCenter);
    line->addWidget(plainLabel(row.status, SystemFont::font(12), mark, "deviceStatus"), 0, Qt::AlignVCenter);
}

} // namespace qm
