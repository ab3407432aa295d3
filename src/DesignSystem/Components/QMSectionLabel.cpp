/*
 * Keeps the text as given in m_source and shows the styled form that QMLabelStyle::text makes of
 * it for the label's locale.
 */
#include "DesignSystem/Components/QMSectionLabel.h"

#include "DesignSystem/Typography/QMLabelStyle.h"

#include <QEvent>

namespace qm {

QMSectionLabel::QMSectionLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_source(text)
{
    setTextFormat(Qt::PlainText);
    QMLabelStyle::apply(this);
    setContentsMargins(4, 0, 4, 0);
    showSource();
}

void QMSectionLabel::setText(const QString &text)
{
    m_source = text;
    showSource();
}

void QMSectionLabel::changeEvent(QEvent *event)
{
    // A new locale can change the styled text, so it is rebuilt before the base class handles the
    // event.
    if (event->type() == QEvent::LocaleChange)
        showSource();
    QLabel::changeEvent(event);
}

void QMSectionLabel::showSource()
{
    QLabel::setText(QMLabelStyle::text(m_source, locale()));
}

} // namespace qm
