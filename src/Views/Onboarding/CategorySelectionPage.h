#pragma once

#include "ViewModels/Onboarding/CategorySelectionContent.h"
#include "ViewModels/Onboarding/OnboardingPageModel.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace qm {

class OnboardingSelectableCard;
class QMButton;

using CategorySelectionModel = OnboardingPageContentModel<CategorySelectionContent>;

// Page 3: the categories to block, in two columns; at least one to go on.
class CategorySelectionPage : public QWidget
{
    Q_OBJECT
public:
    CategorySelectionPage(CategorySelectionModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                          QWidget *parent = nullptr);

private:
    void redraw();

    CategorySelectionModel &m_model;
    QList<OnboardingSelectableCard *> m_cells;
    QMButton *m_continue;
};

} // namespace qm
