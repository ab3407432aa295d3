/*
 * Builds what both gate screens share. auroraColumn fills the view with an AuroraBackground and
 * returns a column layout set on the backdrop, so callers place their widgets on the aurora and
 * not on the view. addTitleAndMessage appends a title and a message paragraph to a given column
 * and returns both, so callers can set their texts later.
 */
#include "Views/AppGate/GateLayout.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/AppGate/ParagraphLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm::GateLayout {

QVBoxLayout *auroraColumn(QWidget *view, QMargins margins, int spacing)
{
    auto *outer = new QVBoxLayout(view);
    // Zero margins let the backdrop reach every edge of the view; the caller's margins apply
    // inside it.
    outer->setContentsMargins(0, 0, 0, 0);
    auto *backdrop = new AuroraBackground;
    outer->addWidget(backdrop);
    auto *column = new QVBoxLayout(backdrop);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

TitleAndMessage addTitleAndMessage(QVBoxLayout *column)
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(12);
    QLabel *title = plainLabel(QString(), SystemFont::font(32, QFont::Light), Color::qmTextPrimary(), "title");
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    texts->addWidget(title);
    auto *message = new ParagraphLabel(QString(), SystemFont::font(16), Color::qmTextSecondary(), 4);
    message->setObjectName(QStringLiteral("message"));
    // The paragraph sizes itself to its text up to this 340 cap and is centred in the column.
    message->setMaximumWidth(340);
    texts->addWidget(message, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    return {title, message};
}

} // namespace qm::GateLayout
