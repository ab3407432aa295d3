/*
 * Builds the protection tab once from ProtectionTabModel. Its parts are header buttons that open
 * sheets through caller-supplied makers, a status card, warning lines, a quick-block card, a
 * delete-error line, an empty state and a RuleList. After that, three model signals keep it
 * current: contentChanged runs redraw, which sets texts and visibility; rowsChanged hands fresh
 * rows to the list; and deleteErrorChanged runs showError. Each sheet is tracked by a QPointer, so
 * at most one of each kind is open, and asking again raises the open one.
 */
#include "Views/SettingsTabs/ProtectionTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMDot.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"
#include "Views/Kit/LinkButton.h"
#include "Views/Kit/TintColor.h"
#include "Views/SettingsTabs/RuleList.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// Returns a centred label holding a symbol pixmap. The pixmap uses the label's pixel ratio at the
// moment it is made, before the label has been placed anywhere.
QLabel *symbolLabel(const QString &symbol, int size, const QColor &color)
{
    auto *label = new QLabel;
    label->setPixmap(SystemSymbol::pixmap(symbol, size, color, label->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A glass card around one row: symbol, a title over a line, a space, then
// what comes at the end.
QMGlassCard *cardRow(const char *name, QLabel *symbol, QLabel *title, QLabel *line, QWidget *trailing)
{
    auto *card = new QMGlassCard(16, 20);
    card->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(symbol);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(line);
    row->addLayout(texts);
    // The stretch pushes the trailing widget to the right edge, and the text column keeps its
    // natural width.
    row->addStretch(1);
    // The trailing widget is centred vertically against the two-line text block.
    row->addWidget(trailing, 0, Qt::AlignVCenter);
    card->addLayout(row);
    return card;
}

} // namespace

// The title here and the subtitle below are read from the content only once; redraw never touches
// them again.
ProtectionTab::ProtectionTab(ProtectionTabModel &model, Sheets sheets, QWidget *parent)
    : TabPage(model.content().title, parent)
    , m_model(model)
    , m_sheets(std::move(sheets))
{
    setObjectName(QStringLiteral("protectionTab"));
    const ProtectionTabContent &c = model.content();
    setSubtitle(c.subtitle);

    m_quickBlockButton = new QMButton(c.quickBlockTitle, QStringLiteral("bolt.fill"), QMButton::Style::ghost);
    m_quickBlockButton->setObjectName(QStringLiteral("quickBlockButton"));
    m_addRuleButton = new QMButton(c.addRuleTitle, QStringLiteral("plus"), QMButton::Style::secondary);
    m_addRuleButton->setObjectName(QStringLiteral("addRuleButton"));
    addHeaderAction(m_quickBlockButton);
    addHeaderAction(m_addRuleButton);
    // These same slots also answer the model's quickBlockSheetRequested, connected at the end of
    // the constructor.
    connect(m_quickBlockButton, &QAbstractButton::clicked, this, &ProtectionTab::openQuickBlockSheet);
    connect(m_addRuleButton, &QAbstractButton::clicked, this, &ProtectionTab::openCreateRuleSheet);
    // A build without a sheet offers no button that does nothing.
    m_quickBlockButton->setEnabled(bool(m_sheets.quickBlock));
    m_addRuleButton->setEnabled(bool(m_sheets.createRule));

    // The labels start empty; the redraw call at the end of the constructor fills them.
    m_statusTitle = plainLabel(QString(), SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "statusTitle");
    m_countLine = plainLabel(QString(), SystemFont::font(12), Color::qmTextSecondary(), "countLine");
    m_dot = new QMDot(8);
    m_dot->setObjectName(QStringLiteral("statusDot"));
    m_statusCard
        = cardRow("statusCard", symbolLabel(c.status.symbol, 16, Color::qmAccent()), m_statusTitle, m_countLine, m_dot);
    addWidget(m_statusCard);
    m_limitation = wrappedPlainLabel(QString(), SystemFont::font(12), Color::qmWarning(), Qt::AlignLeft, "limitation");
    // Stays hidden until redraw finds non-empty text for it.
    m_limitation->hide();
    addWidget(m_limitation);
    m_websites = wrappedPlainLabel(QString(), SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, "websites");
    m_websites->hide();
    addWidget(m_websites);
    // One line, the link beside it; what to switch on where comes under it
    // only when asked for.
    m_browserNote = new QWidget;
    m_browserNote->setObjectName(QStringLiteral("browserNote"));
    auto *note = new QVBoxLayout(m_browserNote);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(6);
    auto *noteLine = new QHBoxLayout;
    noteLine->setSpacing(8);
    m_browserNoteText
        = wrappedPlainLabel(QString(), SystemFont::font(12), Color::qmWarning(), Qt::AlignLeft, "browserNoteText");
    m_browserHowToggle = new LinkButton;
    m_browserHowToggle->setObjectName(QStringLiteral("browserHowToggle"));
    // Being checkable lets the link's toggled(bool) drive the how-to's visibility directly.
    m_browserHowToggle->setCheckable(true);
    noteLine->addWidget(m_browserNoteText, 1);
    noteLine->addWidget(m_browserHowToggle, 0, Qt::AlignTop);
    note->addLayout(noteLine);
    m_browserHowTo
        = wrappedPlainLabel(QString(), SystemFont::font(12), Color::qmTextSecondary(), Qt::AlignLeft, "browserHowTo");
    m_browserHowTo->hide();
    note->addWidget(m_browserHowTo);
    // redraw never resets the toggle, so an expanded how-to stays open when the note's text
    // changes.
    connect(m_browserHowToggle, &QAbstractButton::toggled, m_browserHowTo, &QWidget::setVisible);
    // The whole note stays hidden until the content carries a browserNote.
    m_browserNote->hide();
    addWidget(m_browserNote);

    m_quickBlockTitle
        = plainLabel(QString(), SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "quickBlockTitle");
    m_remainingLine = plainLabel(QString(), SystemFont::font(12), Color::qmTextSecondary(), "remainingLine");
    // The chip starts with no title; redraw sets it from quickBlock->endTitle. It is not
    // checkable, so a click leaves no checked state behind, and StrongFocus makes it reachable by
    // Tab.
    m_endButton = new QMCapsuleChip(QString(), QString(), QMCapsuleChip::status(Color::qmDanger()), 12);
    m_endButton->setObjectName(QStringLiteral("endQuickBlockButton"));
    m_endButton->setCheckable(false);
    m_endButton->setFocusPolicy(Qt::StrongFocus);
    m_endButton->setPadding(12, 5);
    // The card is hidden, never rebuilt, under its own button's click.
    connect(m_endButton, &QAbstractButton::clicked, this, [this] { m_model.endQuickBlock(); });
    m_quickBlockCard = cardRow("quickBlockCard", symbolLabel(QStringLiteral("bolt.fill"), 16, Color::qmWarning()),
                               m_quickBlockTitle, m_remainingLine, m_endButton);
    addWidget(m_quickBlockCard);

    // This line is driven by showError from the model's delete error, not by redraw.
    m_error = wrappedPlainLabel(QString(), SystemFont::font(12), Color::qmDanger(), Qt::AlignLeft, "deleteError");
    m_error->hide();
    addWidget(m_error);

    m_emptyState = new QWidget;
    m_emptyState->setObjectName(QStringLiteral("emptyState"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 40, 0, 40);
    empty->setSpacing(12);
    empty->addWidget(symbolLabel(QStringLiteral("shield.slash"), 32, Color::qmTextMuted()), 0, Qt::AlignHCenter);
    m_emptyTitle = plainLabel(QString(), SystemFont::font(14), Color::qmTextSecondary(), "emptyTitle");
    m_emptyText = plainLabel(QString(), SystemFont::font(12), Color::qmTextMuted(), "emptyText");
    empty->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    empty->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    addWidget(m_emptyState);

    // The true argument makes every row deletable; a confirmed delete comes back as
    // deleteConfirmed with the rule's id.
    m_rules = new RuleList(true);
    addWidget(m_rules);
    // The column is anchored at its top: when the list loses a rule, the
    // cards above it keep their pixels.
    widget()->setAttribute(Qt::WA_StaticContents);
    // fillVisible narrows row creation to the viewport only when the viewport is an ancestor of
    // the list, so this call has to follow addWidget.
    m_rules->setViewport(viewport());
    // The first rows are set directly; every later change arrives through rowsChanged.
    m_rules->setRows(model.rows());
    // The id goes only to the model. The list drops the row only when rowsChanged later delivers
    // rows without it.
    connect(m_rules, &RuleList::deleteConfirmed, this, [this](const QString &id) { m_model.deleteRule(id); });

    connect(&model, &ProtectionTabModel::contentChanged, this, &ProtectionTab::redraw);
    connect(&model, &ProtectionTabModel::rowsChanged, this, [this] { m_rules->setRows(m_model.rows()); });
    connect(&model, &ProtectionTabModel::deleteErrorChanged, this, &ProtectionTab::showError);
    connect(&model, &ProtectionTabModel::quickBlockSheetRequested, this, &ProtectionTab::openQuickBlockSheet);
    // showError is not called here, so the error line stays hidden until the first
    // deleteErrorChanged.
    redraw();
}

ProtectionTab::~ProtectionTab() = default;

void ProtectionTab::redraw()
{
    const ProtectionTabContent &c = m_model.content();
    m_statusTitle->setText(c.status.title);
    m_countLine->setText(c.status.countLine);
    m_dot->setColor(tintColor(c.status.dot));
    m_limitation->setText(c.limitation);
    // Each warning line is shown exactly when its text is non-empty.
    m_limitation->setVisible(!c.limitation.isEmpty());
    m_websites->setText(c.websites);
    m_websites->setVisible(!c.websites.isEmpty());
    // Without a note the old texts stay in the labels, but the whole note is hidden.
    if (c.browserNote) {
        m_browserNoteText->setText(c.browserNote->text);
        m_browserHowToggle->setText(c.browserNote->howToTitle);
        m_browserHowTo->setText(c.browserNote->howTo);
    }
    m_browserNote->setVisible(c.browserNote.has_value());
    if (c.quickBlock) {
        m_quickBlockTitle->setText(c.quickBlock->title);
        m_remainingLine->setText(c.quickBlock->remainingLine);
        m_endButton->setTitle(c.quickBlock->endTitle);
    }
    m_quickBlockCard->setVisible(c.quickBlock.has_value());
    if (c.empty) {
        m_emptyTitle->setText(c.empty->title);
        m_emptyText->setText(c.empty->text);
    }
    // The empty state and the rule list are exclusive: when content.empty is present, the empty
    // state shows and the list hides.
    m_emptyState->setVisible(c.empty.has_value());
    m_rules->setVisible(!c.empty);
}

void ProtectionTab::showError()
{
    m_error->setText(m_model.deleteErrorText());
    // Visibility follows whether deleteError() is set, not whether the text is empty.
    m_error->setVisible(bool(m_model.deleteError()));
}

void ProtectionTab::openCreateRuleSheet()
{
    openSheet(m_sheets.createRule, m_createRuleSheet);
}

void ProtectionTab::openQuickBlockSheet()
{
    openSheet(m_sheets.quickBlock, m_quickBlockSheet);
}

void ProtectionTab::openSheet(const SheetMaker &maker, QPointer<QDialog> &open)
{
    // The QPointer goes null once the sheet is deleted on close, so after that a fresh sheet is
    // built; while one is open it is only brought to the front.
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (!maker)
        return;
    // The tab is passed as the parent. A maker that returns null leaves no sheet open and nothing
    // recorded.
    QDialog *sheet = maker(this);
    if (!sheet)
        return;
    // WindowModal blocks input only to this window, and open() below returns at once instead of
    // running a nested loop.
    sheet->setWindowModality(Qt::WindowModal);
    // Deleting on close is what clears the QPointer above.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    open = sheet;
    sheet->open();
}

} // namespace qm
