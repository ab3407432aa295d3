#pragma once

#include <QAbstractButton>
#include <QImage>

#include <optional>

namespace qm {

// One choice of the illustration picker: a picture 60 high over a one-line
// caption; the chosen one on a faint accent with an accent border. The
// picture is a bundled illustration drawn once per size and pixel ratio;
// without one a placeholder is drawn. The automatic tile darkens its
// picture and puts a wand over it.
class IllustrationTile : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kPictureHeight = 60;

    IllustrationTile(const std::optional<QString> &picture, const QString &caption, bool automatic,
                     QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    // Whether a bundled picture was found for the last paint.
    bool drewPicture() const { return m_drewPicture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The framed picture (rounded, darkened and with the wand for the
    // automatic tile) at these pixels, drawn once: a repaint only copies it.
    void frameImage(const QSize &pixels, qreal ratio);

    std::optional<QString> m_picture;
    QImage m_frame;
    QString m_elided;
    int m_elidedWidth = -1;
    bool m_automatic;
    bool m_chosen = false;
    bool m_drewPicture = false;
};

} // namespace qm
