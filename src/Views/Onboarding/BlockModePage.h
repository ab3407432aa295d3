#pragma once

#include "ViewModels/Onboarding/BlockModeContent.h"
#include "ViewModels/Onboarding/OnboardingPageModel.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace qm {

class BlockModeCard;
class QMCapsuleChip;
class RevealSection;

using BlockModeModel = OnboardingPageContentModel<BlockModeContent>;

// Page 4: the unblock policy, and for cooldown and timed blocks their length.
class BlockModePage : public QWidget
{
    Q_OBJECT
public:
    BlockModePage(BlockModeModel &model, std::function<void()> onContinue, std::function<void()> onBack,
                  QWidget *parent = nullptr);

    // The cards and the two length sections, whose changes run as
    // transitions.
    const QList<BlockModeCard *> &cards() const { return m_cards; }
    RevealSection *cooldownSection() const { return m_cooldown; }
    RevealSection *timedSection() const { return m_timed; }

private:
    void redraw();

    BlockModeModel &m_model;
    QList<BlockModeCard *> m_cards;
    RevealSection *m_cooldown;
    RevealSection *m_timed;
    QList<QMCapsuleChip *> m_cooldownChips;
    QList<QMCapsuleChip *> m_timedChips;
};

} // namespace qm
