#pragma once

#include "ViewModels/Onboarding/PermissionsPageContent.h"

#include <QWidget>

class QLabel;

namespace qm {

class ActivitySpinner;

// One protection step on the permissions page: its symbol on a tile tinted
// by the status, the title and the description (or the reason it is
// denied), and the status at the trailing edge.
class PermissionRow : public QWidget
{
    Q_OBJECT
public:
    explicit PermissionRow(const PermissionsPageContent::Row &row, QWidget *parent = nullptr);

    // Shows a changed row in place.
    void setRow(const PermissionsPageContent::Row &row);
    const PermissionsPageContent::Row &row() const { return m_row; }

    // The tile's and the status's colour for a status.
    static QColor tint(PermissionStatus status);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PermissionsPageContent::Row m_row;
    QLabel *m_title;
    QLabel *m_description;
    QWidget *m_indicator;
    ActivitySpinner *m_spinner;
};

} // namespace qm
