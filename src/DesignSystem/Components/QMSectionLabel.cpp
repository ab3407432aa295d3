#include "DesignSystem/Components/QMSectionLabel.h"

#include "DesignSystem/Typography/QMLabelStyle.h"

namespace qm {

QMSectionLabel::QMSectionLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    QMLabelStyle::apply(this);
    setContentsMargins(4, 0, 4, 0);
}

} // namespace qm
