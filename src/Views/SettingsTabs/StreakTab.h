#pragma once

#include <QImage>
#include <QScrollArea>
#include <QSize>
#include <QString>

#include <functional>

namespace qm {

class StreakTabModel;

// The streak tab: the count under its flame, the week row, three small
// figures and the ladder of milestones. It draws its model's content and
// draws it again when the content changes; it has no controls.
class StreakTab : public QScrollArea
{
    Q_OBJECT
public:
    // A milestone's picture by name at a size in pixels and a device pixel
    // ratio; a null image when it cannot be shown.
    using Pictures = std::function<QImage(const QString &name, const QSize &pixels, qreal devicePixelRatio)>;
    static constexpr int kPictureSize = 48;

    // The bundle's illustrations, decoded once per size and kept.
    static Pictures bundledPictures();

    explicit StreakTab(StreakTabModel &model, Pictures pictures = bundledPictures(), QWidget *parent = nullptr);

private:
    void redraw();

    StreakTabModel &m_model;
    Pictures m_pictures;
};

} // namespace qm
