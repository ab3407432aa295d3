/*
 * Builds every part of the group tab once in the constructor: the member count in the header, the
 * loading placeholder, the error banner, the empty state and the two-column board. After that,
 * redraw only sets their texts and visibility from the model's content. The member cards are the
 * exception: each redraw discards them and lays out new GroupMemberCard widgets from
 * content.cards. The banner's retry calls the model's load directly.
 */
#include "Views/SettingsWindow/GroupTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Skeleton/ConnectionsSkeletonView.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsWindow/GroupTabModel.h"
#include "Views/Kit/ErrorBanner.h"
#include "Views/SettingsWindow/GroupMemberCard.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

GroupTab::GroupTab(GroupTabModel &model, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("groupTab"));
    const GroupTabContent &content = model.content();

    m_count = plainLabel(QString(), SystemFont::font(12), Color::qmTextMuted(), "memberCount");
    addHeaderAction(m_count);

    m_placeholder = new ConnectionsSkeletonView;
    addWidget(m_placeholder);

    m_banner = new ErrorBanner(content.retryTitle);
    // Retry goes straight to the model; the tab changes only once the model emits contentChanged
    // and redraw runs.
    connect(m_banner, &ErrorBanner::retryClicked, &m_model, &GroupTabModel::load);
    addWidget(m_banner);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 48, 0, 48);
    empty->setSpacing(16);
    auto *symbol = new QLabel;
    symbol->setPixmap(
        SystemSymbol::pixmap(QStringLiteral("person.2.circle"), 48, Color::qmTextMuted(), devicePixelRatioF()));
    empty->addWidget(symbol, 0, Qt::AlignHCenter);
    empty->addWidget(
        plainLabel(content.emptyTitle, SystemFont::font(18, QFont::Medium), Color::qmTextPrimary(), "emptyTitle"), 0,
        Qt::AlignHCenter);
    QLabel *emptyText = wrappedPlainLabel(content.emptyText, SystemFont::font(12), Color::qmTextSecondary(),
                                          Qt::AlignHCenter, "emptyText");
    // At most 300 wide; a wrapped label under a centring alignment would
    // otherwise keep the height of one line.
    const int textWidth = qMin(300, emptyText->fontMetrics().horizontalAdvance(content.emptyText) + 2);
    emptyText->setFixedWidth(textWidth);
    // A text 180 wide gets a width of 182 and stays one line; one 450 wide is capped at 300,
    // wraps, and gets the height heightForWidth(300) returns.
    emptyText->setFixedHeight(emptyText->heightForWidth(textWidth));
    empty->addWidget(emptyText, 0, Qt::AlignHCenter);
    addWidget(m_empty);

    m_board = new QWidget;
    m_board->setObjectName(QStringLiteral("memberBoard"));
    m_grid = new QGridLayout(m_board);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(12);
    // Equal stretch splits the board's width evenly between the two columns whatever the cards
    // hold, and the 10-pixel minimum lets both narrow with the window.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(0, 10);
    m_grid->setColumnMinimumWidth(1, 10);
    addWidget(m_board);

    // Connecting before the first redraw means a change is never missed between building and
    // showing.
    connect(&m_model, &GroupTabModel::contentChanged, this, &GroupTab::redraw);
    redraw();
}

void GroupTab::redraw()
{
    const GroupTabContent &content = m_model.content();
    m_count->setText(content.countText);
    // An empty count text hides the label instead of leaving a blank gap in the header.
    m_count->setVisible(!content.countText.isEmpty());
    m_placeholder->setVisible(content.showsPlaceholder);
    m_empty->setVisible(content.showsEmptyState);
    m_banner->setMessage(content.errorText);
    // The retry button shows only while content.error is set; the message always comes from
    // errorText.
    m_banner->setRetryVisible(bool(content.error));

    // The board is read-only and changes only when a load ends: it is built
    // again from the content.
    for (GroupMemberCard *card : std::as_const(m_cards)) {
        // Removing the card from the grid frees its cell at once; hiding keeps it off screen until
        // deleteLater destroys it.
        m_grid->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (int i = 0; i < content.cards.size(); ++i) {
        auto *card = new GroupMemberCard(content.cards.at(i));
        // Card i goes to row i / 2 and column i % 2, so the fifth card (i = 4) starts row 2 in the
        // left column.
        m_grid->addWidget(card, i / 2, i % 2);
        m_cards.append(card);
    }
    // With no cards the board is hidden, so the placeholder, the empty state or the banner stands
    // alone.
    m_board->setVisible(!m_cards.isEmpty());
}

} // namespace qm
