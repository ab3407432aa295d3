/*
 * Builds the category page: a two-column grid of selectable cards, one for each cell of the
 * model's content, under a headed column with a back button and above a continue bar. A press on a
 * card asks the flow to toggle that cell's id, and the page keeps no selection of its own. It
 * listens for the model's contentChanged and redraws, copying each cell's chosen flag onto its
 * card and restyling the continue button from the content. Continue calls onContinue only while
 * the content marks the button enabled.
 */
#include "Views/Onboarding/CategorySelectionPage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/OnboardingSelectableCard.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

// Disc diameter and the padding above the disc and below the name; the constructor's height and
// paintContent both use them, so they must agree.
constexpr int kDisc = 48;
constexpr int kPadding = 16;

// One category: its symbol on a disc over its name.
class CategoryCell : public OnboardingSelectableCard
{
public:
    explicit CategoryCell(const CategorySelectionContent::Cell &cell, QWidget *parent = nullptr)
        : OnboardingSelectableCard(Color::qmAccent(), 16, parent)
        , m_symbol(cell.symbol)
    {
        setObjectName(QStringLiteral("category_") + cell.id);
        setText(cell.name);
        setFont(SystemFont::font(14, QFont::Medium));
        // The font is set first so fontMetrics measures the 14-point medium face. The height
        // stacks padding, disc, a 10-point gap, one text line and padding; with a 17-point line
        // that is 16 + 48 + 10 + 17 + 16 = 107.
        setFixedHeight(kPadding + kDisc + 10 + fontMetrics().height() + kPadding);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintContent(QPainter &p) override
    {
        const bool on = isSelected();
        // Centred across the width and kPadding from the top, matching the height the constructor
        // reserved.
        const QRectF disc(width() / 2.0 - kDisc / 2.0, kPadding, kDisc, kDisc);
        p.setPen(Qt::NoPen);
        p.setBrush(on ? Color::withOpacity(Color::qmAccent(), 0.15) : Color::qmGlass());
        p.drawEllipse(disc);
        // A 20 by 20 symbol centred on the disc centre.
        SystemSymbol::paint(p, QRectF(disc.center() - QPointF(10, 10), QSizeF(20, 20)), m_symbol,
                            on ? Color::qmAccent() : Color::qmTextSecondary());
        p.setPen(Qt::white);
        p.setFont(font());
        // The name line sits 10 below the disc and leaves 8 on each side, and the text is elided
        // to that width.
        const QRectF line(8, disc.bottom() + 10, width() - 16, p.fontMetrics().height());
        p.drawText(line, Qt::AlignCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, int(line.width())));
    }

private:
    QString m_symbol;
};

} // namespace

CategorySelectionPage::CategorySelectionPage(CategorySelectionModel &model, std::function<void()> onContinue,
                                             std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("categorySelectionPage"));
    const CategorySelectionContent &content = model.content();
    QVBoxLayout *column
        = onboarding::headedColumn(this, 20, std::move(onBack), content.title, onboarding::subtitle(content.subtitle));

    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(32, 0, 32, 0);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Cells fill rows left to right: row i / 2, column i % 2, so the fifth cell (i = 4) lands at
    // row 2, column 0. m_cells keeps the content's order, and redraw matches them by index.
    for (qsizetype i = 0; i < content.cells.size(); ++i) {
        auto *cell = new CategoryCell(content.cells[i]);
        // Whether it goes in or out is decided by the set at the press.
        connect(cell, &QAbstractButton::clicked, this,
                [this, id = content.cells[i].id] { m_model.flow().toggleCategory(id); });
        grid->addWidget(cell, int(i) / 2, int(i) % 2);
        m_cells.append(cell);
    }
    outer->addLayout(grid);
    outer->addStretch();
    column->addWidget(onboarding::scrollArea(body), 1);

    // The enabled flag is read at click time rather than when the bar was built, and an empty
    // onContinue is skipped.
    m_continue = onboarding::addContinueBar(column, content.continueButton, [this, onContinue = std::move(onContinue)] {
        if (m_model.content().continueButton.enabled && onContinue)
            onContinue();
    });

    // Connected before the first redraw so the cards and button start in the model's state and
    // follow every later change.
    connect(&m_model, &OnboardingPageModel::contentChanged, this, &CategorySelectionPage::redraw);
    redraw();
}

void CategorySelectionPage::redraw()
{
    const CategorySelectionContent &content = m_model.content();
    // Bounded by both lists, so content with a different number of cells than at construction
    // never indexes past either one.
    for (qsizetype i = 0; i < m_cells.size() && i < content.cells.size(); ++i)
        m_cells[i]->setSelected(content.cells[i].chosen);
    onboarding::restyle(m_continue, content.continueButton);
}

} // namespace qm
