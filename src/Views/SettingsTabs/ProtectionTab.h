#pragma once

#include "Views/Kit/TabPage.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace qm {

class ProtectionTabModel;
class QMButton;
class QMCapsuleChip;
class QMDot;
class RuleList;

// Tab 3 of the main window: the engine's status, the running quick block
// with its End button, and the user's rules as rows that open and can be
// deleted. Its header opens the rule editor and the quick-block sheet.
class ProtectionTab : public TabPage
{
    Q_OBJECT
public:
    // Builds a sheet over the tab; the tab opens it window-modal and keeps
    // nothing of it once closed.
    using SheetMaker = std::function<QDialog *(QWidget *parent)>;
    struct Sheets
    {
        SheetMaker createRule;
        SheetMaker quickBlock;
    };

    ProtectionTab(ProtectionTabModel &model, Sheets sheets, QWidget *parent = nullptr);
    ~ProtectionTab() override;

    RuleList *ruleList() const { return m_rules; }
    QWidget *statusCard() const { return m_statusCard; }
    QWidget *quickBlockCard() const { return m_quickBlockCard; }
    QWidget *emptyState() const { return m_emptyState; }
    QLabel *errorLabel() const { return m_error; }
    QMButton *quickBlockButton() const { return m_quickBlockButton; }
    QMButton *addRuleButton() const { return m_addRuleButton; }
    QMCapsuleChip *endButton() const { return m_endButton; }

    // The sheets open now, if any.
    QDialog *createRuleSheet() const { return m_createRuleSheet; }
    QDialog *quickBlockSheet() const { return m_quickBlockSheet; }

    // Opens the sheet, or raises the one already open.
    void openCreateRuleSheet();
    void openQuickBlockSheet();

private:
    void redraw();
    void showError();
    void openSheet(const SheetMaker &maker, QPointer<QDialog> &open);

    ProtectionTabModel &m_model;
    Sheets m_sheets;
    QMButton *m_quickBlockButton = nullptr;
    QMButton *m_addRuleButton = nullptr;
    QWidget *m_statusCard = nullptr;
    QLabel *m_statusTitle = nullptr;
    QLabel *m_countLine = nullptr;
    QLabel *m_limitation = nullptr;
    QLabel *m_websites = nullptr;
    QWidget *m_browserNote = nullptr;
    QLabel *m_browserNoteText = nullptr;
    QAbstractButton *m_browserHowToggle = nullptr;
    QLabel *m_browserHowTo = nullptr;
    QMDot *m_dot = nullptr;
    QWidget *m_quickBlockCard = nullptr;
    QLabel *m_quickBlockTitle = nullptr;
    QLabel *m_remainingLine = nullptr;
    QMCapsuleChip *m_endButton = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyText = nullptr;
    RuleList *m_rules = nullptr;
    QPointer<QDialog> m_createRuleSheet;
    QPointer<QDialog> m_quickBlockSheet;
};

} // namespace qm
