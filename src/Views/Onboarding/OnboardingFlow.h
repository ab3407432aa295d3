#pragma once

#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QWidget>

namespace qm {

class Defaults;
struct ShellContext;

// The first-run wizard. For now it offers only its welcome and the way
// straight to sign-in.
class OnboardingFlow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTotalPages = 14;

    OnboardingFlow(ShellContext &context, Defaults &defaults, int currentPage, OnboardingSelection selection,
                   int totalPages, QWidget *parent = nullptr);

    int currentPage() const { return m_currentPage; }
    const OnboardingSelection &selection() const { return m_selection; }
    int totalPages() const { return m_totalPages; }

    // Onboarding is done without a setup to store: the sign-in comes next.
    void skipToAuth();

private:
    ShellContext &m_context;
    Defaults &m_defaults;
    int m_currentPage;
    OnboardingSelection m_selection;
    int m_totalPages;
};

} // namespace qm
