/*
 * Builds the quick-block dialog over a QuickBlockModel. It lays out a header, a grid of duration
 * chips, tab chips, an apps-or-websites pane and a Cancel/Start footer. The duration and tab chips
 * are created once, from the content at construction. Each user action calls a model method;
 * contentChanged runs apply, which re-reads content and input to set texts, checked states and
 * what is shown, and finished closes the dialog as accepted. The destructor cuts every connection
 * back into the sheet before its children are destroyed.
 */
#include "Views/SettingsTabs/QuickBlockSheet.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/QuickBlockModel.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/AppsOrWebsitesPane.h"
#include "Views/Kit/MainButton.h"
#include "Views/Kit/SheetKit.h"
#include "Views/Kit/WebsiteEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// Cell i sits at row i / 5 and column i % 5; for example, cell 7 goes to row 1, column 2.
constexpr int kColumns = 5;

// Builds a 1 px line filled with the border colour through the palette's Window role and an
// auto-filled background.
QWidget *divider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, Color::qmBorder());
    line->setPalette(p);
    return line;
}

} // namespace

QuickBlockSheet::QuickBlockSheet(QuickBlockModel &model, QWidget *parent)
    : SheetDialog(QStringLiteral("quickBlockSheet"), {kWidth, kHeight}, parent)
    , m_model(model)
{
    // The root has no margins, so the dividers span the full width; each section sets its own 24
    // px sides.
    QVBoxLayout *root = sheet::column(this, 0, 0);

    // 1. Header
    auto *header = new QVBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    header->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *bolt = new QLabel;
    bolt->setPixmap(SystemSymbol::pixmap(QStringLiteral("bolt.fill"), 16, Color::qmWarning(), devicePixelRatioF()));
    m_title = sheet::title("title");
    titleRow->addWidget(bolt);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    header->addLayout(titleRow);
    m_description = wrappedPlainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), Qt::AlignLeft, "description");
    header->addWidget(m_description);
    root->addLayout(header);

    // 2. Duration
    auto *duration = new QVBoxLayout;
    duration->setContentsMargins(24, 0, 24, 0);
    duration->setSpacing(8);
    m_durationCaption = sheet::caption("durationCaption");
    duration->addWidget(m_durationCaption);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QuickBlockContent &content = m_model.content();
    // The chip count is fixed here; apply later updates only the checked state, up to the smaller
    // of the two counts.
    for (qsizetype i = 0; i < content.cells.size(); ++i) {
        const QuickBlockContent::Cell &cell = content.cells.at(i);
        auto *chip = new QMCapsuleChip(cell.label, {}, QMCapsuleChip::accentSolid(), 13);
        // The name comes from the minutes, so a 15-minute cell is named duration_15.
        chip->setObjectName(QStringLiteral("duration_") + QString::number(cell.minutes));
        chip->setFullWidth(true);
        chip->setPadding(12, 8);
        chip->setMinimumScaleFactor(0.8);
        chip->setToolTip(cell.tooltip);
        // An empty tooltip sets no accessible name here.
        if (!cell.tooltip.isEmpty())
            chip->setAccessibleName(cell.tooltip);
        connect(chip, &QAbstractButton::clicked, this,
                [this, minutes = cell.minutes] { m_model.chooseDuration(minutes); });
        grid->addWidget(chip, int(i / kColumns), int(i % kColumns));
        m_cells << chip;
    }
    // Equal stretch keeps all five columns the same width, even when the last row is short.
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnStretch(column, 1);
    duration->addLayout(grid);
    root->addLayout(duration);

    // 3. Divider
    root->addSpacing(16);
    root->addWidget(divider());
    root->addSpacing(16);

    // 4. Tabs
    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(24, 0, 24, 12);
    tabs->setSpacing(8);
    for (const QuickBlockContent::Tab &tab : content.tabs) {
        auto *chip = new QMCapsuleChip(tab.title, tab.symbol, QMCapsuleChip::accentTint(), 12);
        // The name and the chooseTab argument both use tab.index, not the chip's position in the
        // row.
        chip->setObjectName(QStringLiteral("tab_") + QString::number(tab.index));
        connect(chip, &QAbstractButton::clicked, this, [this, index = tab.index] { m_model.chooseTab(index); });
        tabs->addWidget(chip);
        m_tabs << chip;
    }
    tabs->addStretch();
    root->addLayout(tabs);

    // 5. The current tab's pane
    auto *paneHolder = new QVBoxLayout;
    paneHolder->setContentsMargins(24, 0, 24, 0);
    paneHolder->setSpacing(8);
    m_panes = new AppsOrWebsitesPane;
    m_picker = m_panes->picker();
    m_picker->setSpacing(8);
    // The installed apps are handed over once; what the picker shows afterwards is set in apply
    // through showPicker.
    m_picker->setApps(m_model.installedApps());
    connect(m_picker, &AppPicker::appToggled, this, [this](const QString &id) { m_model.toggleApp(id); });
    connect(m_picker, &AppPicker::searchTextEdited, this,
            [this](const QString &text) { m_model.setAppSearchText(text); });

    m_websitesLabel = m_panes->caption();
    m_websites = m_panes->editor();
    // Every edit sends the editor's whole text to the model as the domain input.
    connect(m_websites, &QPlainTextEdit::textChanged, this,
            [this] { m_model.setDomainInput(m_websites->toPlainText()); });
    m_websitesHint = plainLabel({}, SystemFont::font(11), Color::qmTextMuted(), "websitesHint");
    m_panes->websitesColumn()->addWidget(m_websitesHint);
    // Under the websites it names, on their tab only: the applications'
    // list keeps its height whatever is typed on the other tab.
    m_websitesError = sheet::websitesProblemLine("websitesError");
    m_panes->websitesColumn()->addWidget(m_websitesError);
    paneHolder->addWidget(m_panes, 1);
    root->addLayout(paneHolder, 1);

    // 6. Divider
    root->addSpacing(12);
    root->addWidget(divider());

    // 7. Footer
    m_cancel = sheet::ghostButton("cancel");
    // Never narrower than its title, however long the main button's title
    // grows beside it.
    m_cancel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The button starts with no title; apply sets its title and symbol from the content.
    m_start = new QMGradientButton({}, QStringLiteral("lock.fill"), false);
    m_start->setObjectName(QStringLiteral("start"));
    markMainButton(m_start);
    // 200 wide, wider when the chosen length's title needs it: the title
    // names the length and must not be cut short.
    m_start->setMinimumWidth(200);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    sheet::onMainButton(m_start, m_websites, [this] { m_model.start(); });
    QHBoxLayout *footer = sheet::buttonBar(m_cancel, m_start);
    footer->setContentsMargins(24, 24, 24, 24);
    root->addLayout(footer);

    // Every content change re-applies the whole sheet.
    connect(&m_model, &QuickBlockModel::contentChanged, this, &QuickBlockSheet::apply);
    connect(&m_model, &QuickBlockModel::finished, this, &QDialog::accept);
    // The first apply fills every text and state before the sheet is shown.
    apply();
}

QuickBlockSheet::~QuickBlockSheet()
{
    // The fields report their last edits while they are taken down; the
    // sheet no longer listens by then.
    disconnect(&m_model, nullptr, this, nullptr);
    // The editor and the picker are the sources whose lambdas call m_model, so their links to this
    // sheet are cut as well.
    m_websites->disconnect(this);
    m_picker->disconnect(this);
}

void QuickBlockSheet::apply()
{
    const QuickBlockContent &c = m_model.content();
    const QuickBlockInput &in = m_model.input();
    m_title->setText(c.title);
    m_description->setText(c.description);
    m_durationCaption->setText(c.durationCaption);
    // The loop is bounded by both lists, so a content with more or fewer cells than chips never
    // indexes past either one.
    for (qsizetype i = 0; i < m_cells.size() && i < c.cells.size(); ++i)
        m_cells[i]->setChecked(c.cells[i].chosen);
    sheet::showChips(m_tabs, c.tabs, &QuickBlockContent::Tab::title, &QuickBlockContent::Tab::current);
    m_panes->showApps(c.showsPicker);
    sheet::showPicker(m_picker, c.picker, in.selectedApps, in.appSearchText);
    m_websitesLabel->setText(c.websitesLabel);
    sheet::syncText(m_websites, in.domainInput);
    m_websites->setInvalidLines(c.invalidWebsiteLines);
    m_websitesHint->setText(c.websitesHint);
    sheet::showText(m_websitesError, c.websitesError);
    m_cancel->setTitle(c.cancelTitle);
    m_start->setTitle(c.startTitle);
    m_start->setSymbol(c.startSymbol);
    // The footer's own width rule: Cancel keeps its whole title, and the main
    // button's title steps down from 16 to 14 where the rest of the row is
    // too narrow for it.
    m_start->setFont(SystemFont::font(16, QFont::Medium));
    // The room is the sheet width minus both 24 px margins, Cancel's width and 12 more; with
    // Cancel 90 wide that gives 480 − 48 − 90 − 12 = 330.
    const int room = kWidth - 2 * 24 - m_cancel->sizeHint().width() - 12;
    if (m_start->titledSizeHint().width() > room)
        m_start->setFont(SystemFont::font(14, QFont::Medium));
    m_start->setEnabled(c.startEnabled);
}

} // namespace qm
