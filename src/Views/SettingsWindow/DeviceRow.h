#pragma once

#include "ViewModels/SettingsWindow/DevicesTabContent.h"
#include "Views/Kit/RoundedPanel.h"

#include <QWidget>

class QLabel;

namespace qm {

class QMCapsuleChip;

// One registered device: its platform's symbol, its name (with the badge on
// this computer's row) over its platform, and the active mark, on a rounded
// secondary-background row.
class DeviceRow : public RoundedPanel
{
    Q_OBJECT
public:
    explicit DeviceRow(const DevicesTabContent::Row &row, QWidget *parent = nullptr);

    const DevicesTabContent::Row &row() const { return m_row; }

private:
    DevicesTabContent::Row m_row;
};

} // namespace qm
