/*
 * Builds the user-profile step: one ProfileRow per content row, and a Continue button that works
 * only once a choice exists. A row click hands its id to the model's flow. redraw, run on each
 * contentChanged, then copies every row's selected flag and the Continue button's style from the
 * content. Rows pair with content entries by index, so the content must keep their order.
 */
#include "Views/Onboarding/UserProfilePage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/OnboardingSelectableCard.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

// One kind of user: its symbol on a tile, its name and the radio mark.
class ProfileRow : public OnboardingSelectableCard
{
public:
    ProfileRow(const UserProfileContent::Row &row, QWidget *parent = nullptr)
        : OnboardingSelectableCard(Color::qmAccent(), 14, parent)
        , m_symbol(row.symbol)
    {
        setObjectName(QStringLiteral("profile_") + row.id);
        setText(row.label);
        setFont(SystemFont::font(16, QFont::Medium));
        // 44 px tile plus 14 px padding above and below: 72 px.
        setFixedHeight(44 + 2 * 14);
    }

protected:
    void paintContent(QPainter &p) override
    {
        const bool on = isSelected();
        const QRectF tile(14, 14, 44, 44);
        p.setPen(Qt::NoPen);
        // Selected and unselected rows differ in the tile's fill and the symbol's colour as well
        // as the mark.
        p.setBrush(on ? Color::withOpacity(Color::qmAccent(), 0.15) : Color::qmGlass());
        p.drawRoundedRect(tile, 12, 12);
        SystemSymbol::paint(p, QRectF(tile.center() - QPointF(9, 9), QSizeF(18, 18)), m_symbol,
                            on ? Color::qmAccent() : Color::qmTextSecondary());
        const qreal textLeft = tile.right() + 14;
        const qreal markLeft = width() - 14 - 22;
        p.setPen(Qt::white);
        p.setFont(font());
        // On a 400 px row the text starts at 14 + 44 + 14 = 72 and the mark at 400 − 14 − 22 =
        // 364, leaving a 364 − 14 − 72 = 278 px box.
        const QRectF textBox(textLeft, 0, markLeft - 14 - textLeft, height());
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
        // The centre of the 22 px mark is 11 px past its left edge.
        paintRadioMark(p, QPointF(markLeft + 11, height() / 2.0), Color::qmAccent(), on);
    }

private:
    QString m_symbol;
};

} // namespace

UserProfilePage::UserProfilePage(UserProfileModel &model, std::function<void()> onContinue,
                                 std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("userProfilePage"));
    const UserProfileContent &content = model.content();
    QVBoxLayout *column
        = onboarding::headedColumn(this, 20, std::move(onBack), content.title, onboarding::subtitle(content.subtitle));

    auto *rows = new QVBoxLayout;
    rows->setSpacing(10);
    rows->setContentsMargins(32, 0, 32, 0);
    for (const UserProfileContent::Row &row : content.rows) {
        auto *card = new ProfileRow(row);
        // A choice can be replaced but not cleared.
        connect(card, &QAbstractButton::clicked, this, [this, id = row.id] { m_model.flow().setUserType(id); });
        rows->addWidget(card);
        m_rows.append(card);
    }
    column->addLayout(rows);
    column->addStretch();

    // The click is checked against the model's content at that moment, so Continue runs only when
    // the content marks it enabled and a callback was given.
    m_continue = onboarding::addContinueBar(column, content.continueButton, [this, onContinue = std::move(onContinue)] {
        if (m_model.content().continueButton.enabled && onContinue)
            onContinue();
    });

    // Connected before the first redraw so that no change is missed; the first call applies the
    // starting choice and button state.
    connect(&m_model, &OnboardingPageModel::contentChanged, this, &UserProfilePage::redraw);
    redraw();
}

void UserProfilePage::redraw()
{
    const UserProfileContent &content = m_model.content();
    // A row with no matching entry keeps its last look.
    for (qsizetype i = 0; i < m_rows.size() && i < content.rows.size(); ++i)
        m_rows[i]->setSelected(content.rows[i].selected);
    // The Continue button is restyled from the content on every change, so it follows the choice.
    onboarding::restyle(m_continue, content.continueButton);
}

} // namespace qm
