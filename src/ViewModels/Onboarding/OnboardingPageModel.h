#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingFlowModel.h"

#include <QObject>

namespace qm {

// What one wizard page shows follows the wizard's answers: each change of
// the selection redraws it (contentChanged). The page's writes go to the
// flow model's own operations.
class OnboardingPageModel : public QObject
{
    Q_OBJECT
public:
    OnboardingFlowModel &flow() const { return m_flow; }

signals:
    void contentChanged();

protected:
    explicit OnboardingPageModel(OnboardingFlowModel &flow, QObject *parent);

private:
    OnboardingFlowModel &m_flow;
};

// The page model of a page whose content is Content::make(selection, text).
template <typename Content>
class OnboardingPageContentModel final : public OnboardingPageModel
{
public:
    explicit OnboardingPageContentModel(OnboardingFlowModel &flow, TextLookup text, QObject *parent = nullptr)
        : OnboardingPageModel(flow, parent)
        , m_text(std::move(text))
        , m_content(Content::make(flow.selection(), m_text))
    {
        connect(&flow, &OnboardingFlowModel::selectionChanged, this, [this] {
            m_content = Content::make(this->flow().selection(), m_text);
            emit contentChanged();
        });
    }

    const Content &content() const { return m_content; }

private:
    TextLookup m_text;
    Content m_content;
};

} // namespace qm
