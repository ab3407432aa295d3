#pragma once

#include <QLabel>

namespace qm {

// A section heading: the text in QMLabelStyle with 4 units of room on either
// side. The text is shown as plain text.
class QMSectionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QMSectionLabel(const QString &text = {}, QWidget *parent = nullptr);
};

} // namespace qm
