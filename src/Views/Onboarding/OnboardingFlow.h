#pragma once

#include "ViewModels/Onboarding/OnboardingFlowModel.h"
#include "Views/Onboarding/OnboardingPage.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace qm {

class AuroraBackground;
class OnboardingPageDots;

// The first-run wizard in its fixed 520 by 680 frame: the animated
// background, the page of the flow model's current index (made by that
// index's maker each time it comes on screen) and the page dots above it.
// A change of page slides the new page in from the right while it fades in
// and the old one out to the left while it fades out (0.3 s, ease-out); the
// two move as pictures, and the new page takes input once it has arrived.
class OnboardingFlow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTotalPages = OnboardingFlowModel::kTotalPages;
    static constexpr int kTransitionMilliseconds = 300;

    // text names the pages' back buttons, in the user's language.
    OnboardingFlow(OnboardingFlowModel &model, const OnboardingPageTable &pages, TextLookup text,
                   QWidget *parent = nullptr);

    OnboardingFlowModel &model() const { return m_model; }
    int currentPage() const { return m_model.currentPage(); }
    const OnboardingSelection &selection() const { return m_model.selection(); }
    int totalPages() const { return kTotalPages; }

    // The widget of the page shown (or arriving).
    QWidget *currentPageWidget() const { return m_page; }
    OnboardingPageDots *dots() const { return m_dots; }
    AuroraBackground *background() const { return m_background; }

    bool isTransitioning() const;
    // The running page change, for a caller that steps through its frames.
    QVariantAnimation *transition() const { return m_transition; }
    // Ends a running page change at once: the new page takes over.
    void finishTransition();

    QSize sizeHint() const override { return {520, 680}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Return presses the page's main button (Continue, Get started, Finish)
    // while it is enabled.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPage(int page, bool animated);
    QWidget *makePage(int page);
    void layOut();
    void paintTransition(QPainter &painter) const;
    void takeUnclaimedKeys();

    OnboardingFlowModel &m_model;
    OnboardingPageTable m_pages;
    TextLookup m_text;
    AuroraBackground *m_background;
    QWidget *m_transitionLayer;
    OnboardingPageDots *m_dots;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_leaving;
    QPixmap m_leavingPicture;
    QPixmap m_arrivingPicture;
    qreal m_progress = 1;
    QVariantAnimation *m_transition;
};

} // namespace qm
