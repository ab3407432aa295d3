#pragma once

#include "Views/Onboarding/OnboardingSelectableCard.h"

namespace qm {

// One unblock policy on the block mode page: its symbol on a tile of its
// colour, its name (with the recommended badge on one card) over a
// description of any length, and a ring that thickens when chosen.
class BlockModeCard : public OnboardingSelectableCard
{
    Q_OBJECT
public:
    BlockModeCard(const QString &symbol, const QString &name, const QString &description, const QColor &color,
                  bool isRecommended, const QString &recommendedText, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter) override;

private:
    QRectF descriptionBox(int width) const;

    QString m_symbol;
    QString m_description;
    bool m_recommended;
    QString m_recommendedText;
};

} // namespace qm
