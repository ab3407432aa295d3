/*
 * Builds a banner row that starts hidden. The row holds a wrapped, mouse-selectable label in the
 * danger colour and, only when a retry title is given, an outline retry button whose click is
 * re-emitted as retryClicked. setMessage fills the label and shows or hides the whole banner.
 * setRetryVisible toggles the button on its own, and paintEvent fills the tinted rounded shape
 * behind both.
 */
#include "Views/Kit/ErrorBanner.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qm {

ErrorBanner::ErrorBanner(const QString &retryTitle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("errorBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    m_label = wrappedPlainLabel(QString(), SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft | Qt::AlignVCenter,
                                "errorText");
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch 1 gives the label all spare width, which keeps the retry button pressed against the
    // trailing edge.
    row->addWidget(m_label, 1);
    if (!retryTitle.isEmpty()) {
        m_retry = new QMButton(retryTitle, QStringLiteral("arrow.clockwise"), QMButton::Style::outline);
        m_retry->setObjectName(QStringLiteral("retryButton"));
        // The button stays hidden even while a message shows, until setRetryVisible(true).
        m_retry->hide();
        connect(m_retry, &QMButton::clicked, this, &ErrorBanner::retryClicked);
        row->addWidget(m_retry, 0, Qt::AlignVCenter);
    }
    // Only setMessage with a value shows the banner.
    hide();
}

void ErrorBanner::setMessage(const std::optional<QString> &message)
{
    m_label->setText(message.value_or(QString()));
    // An empty string still shows the banner; only std::nullopt hides it.
    setVisible(message.has_value());
}

void ErrorBanner::setRetryVisible(bool visible)
{
    // Without a retry title m_retry is null, so this does nothing.
    if (m_retry)
        m_retry->setVisible(visible);
}

QString ErrorBanner::text() const
{
    return m_label->text();
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Color::withOpacity(Color::qmDanger(), 0.1));
}

} // namespace qm
