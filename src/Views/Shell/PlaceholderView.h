#pragma once

#include <QWidget>

namespace qm {

// What a window shows until its own screen is in place: its name and a line
// saying the screen is on its way.
class PlaceholderView : public QWidget
{
    Q_OBJECT
public:
    PlaceholderView(const QString &title, const QString &note, QWidget *parent = nullptr);
};

} // namespace qm
