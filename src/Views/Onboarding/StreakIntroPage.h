#pragma once

#include "ViewModels/Onboarding/StreakIntroContent.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

namespace qm {

// Page 7 of the first-run wizard: a pulsing flame beside the title, the
// ladder of the seven streak milestones with their pictures, and Continue.
// The pictures are drawn once when the page is built; the pulse repaints
// the flame's badge alone.
class StreakIntroPage : public QWidget
{
    Q_OBJECT
public:
    // A milestone's picture by name at a size in pixels and a device pixel
    // ratio; a null image when it cannot be shown (the tinted tile then).
    using Pictures = std::function<QImage(const QString &name, const QSize &pixels, qreal devicePixelRatio)>;
    static constexpr int kTileSize = 56;

    // The bundle's illustrations, decoded once per size and kept.
    static Pictures bundledPictures();

    StreakIntroPage(StreakIntroContent content, std::function<void()> onContinue, std::function<void()> onBack,
                    Pictures pictures = bundledPictures(), QWidget *parent = nullptr);

    // The tint of a milestone's tile by its position on the ladder; the
    // accent past the seventh.
    static QColor milestoneColor(int position);

    // The flame badge's scale now (1.0 at rest, up to 1.1).
    qreal flameScale() const;
};

} // namespace qm
