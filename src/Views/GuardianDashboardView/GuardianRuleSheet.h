#pragma once

#include "Views/GuardianDashboardView/GuardianSheetDialog.h"
#include "Views/Kit/CategoryStep.h"

#include <QList>
#include <QPointer>

class QLabel;
class QStackedWidget;

namespace qm {

class AppPicker;
class AppsOrWebsitesPane;
class GuardianRuleSheetModel;
class QMButton;
class QMCapsuleChip;
class QMGradientButton;
class StepIndicator;
class WebsiteEditor;

// The sheet in which a guardian makes a block rule for one controlled user:
// a category, then the applications or websites it blocks, in a dialog of
// 480 by 500. Both steps are made once and shown or hidden as the model's
// content says, so no click removes the button it came from. The model is
// not the sheet's: a Create goes on after the sheet is closed.
class GuardianRuleSheet : public GuardianSheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 500;

    explicit GuardianRuleSheet(GuardianRuleSheetModel &model, QWidget *parent = nullptr);
    ~GuardianRuleSheet() override;

private:
    QWidget *buildCategoryStep();
    QWidget *buildContentStep();
    void apply();

    QPointer<GuardianRuleSheetModel> m_model;
    StepIndicator *m_steps;
    QStackedWidget *m_pages;

    CategoryStep m_categoryStep;
    QLabel *m_categoryFailure;
    QMButton *m_cancel;
    QMGradientButton *m_next;

    QLabel *m_contentTitle;
    QList<QMCapsuleChip *> m_modes;
    AppsOrWebsitesPane *m_modePages;
    AppPicker *m_picker;
    WebsiteEditor *m_domains;
    QLabel *m_websitesError;
    QLabel *m_contentFailure;
    QMButton *m_back;
    QMGradientButton *m_create;
};

} // namespace qm
