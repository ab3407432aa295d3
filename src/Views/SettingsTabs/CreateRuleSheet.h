#pragma once

#include "Views/Kit/CategoryStep.h"
#include "Views/Kit/SheetDialog.h"

#include <QList>

class QLabel;
class QStackedWidget;

namespace qm {

class AppPicker;
class AppsOrWebsitesPane;
class CreateRuleModel;
class PolicyCard;
class QMButton;
class QMCapsuleChip;
class QMGradientButton;
class StepCrossfade;
class StepIndicator;
class WebsiteEditor;

// The rule editor: three steps (category, what it blocks, how it may be
// unblocked) in a window-modal sheet of 520 by 560. Every page and control
// is made once and shown or hidden as the model's content says, so a click
// never removes the button it came from. While the rule is being saved the
// sheet cannot be left; it closes itself once the backend has the rule.
class CreateRuleSheet : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 560;

    // The sheet for the model (which it does not own).
    explicit CreateRuleSheet(CreateRuleModel &model, QWidget *parent = nullptr);
    ~CreateRuleSheet() override;

    CreateRuleModel &model() const { return m_model; }
    // The change from one step to the next.
    StepCrossfade *stepChange() const { return m_stepChange; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildCategoryStep();
    QWidget *buildContentStep();
    QWidget *buildPolicyStep();
    void apply();

    CreateRuleModel &m_model;
    StepIndicator *m_steps;
    QStackedWidget *m_pages;
    StepCrossfade *m_stepChange;

    // Step 1
    CategoryStep m_categoryStep;
    QMButton *m_cancel;
    QMGradientButton *m_categoryNext;

    // Step 2
    QLabel *m_contentTitle;
    QLabel *m_contentDescription;
    QList<QMCapsuleChip *> m_modes;
    AppsOrWebsitesPane *m_modePages;
    AppPicker *m_picker;
    QLabel *m_websitesLabel;
    WebsiteEditor *m_websites;
    QLabel *m_websitesError;
    QMButton *m_contentBack;
    QMGradientButton *m_contentNext;

    // Step 3
    QLabel *m_policyTitle;
    QLabel *m_policyDescription;
    QList<PolicyCard *> m_policies;
    QWidget *m_cooldown;
    QLabel *m_cooldownCaption;
    QList<QMCapsuleChip *> m_cooldownChips;
    QLabel *m_summaryHeading;
    QLabel *m_summaryCategory;
    QLabel *m_summaryContentIcon;
    QLabel *m_summaryContent;
    QLabel *m_summaryPolicy;
    QLabel *m_failure;
    QMButton *m_policyBack;
    QMGradientButton *m_create;
};

} // namespace qm
