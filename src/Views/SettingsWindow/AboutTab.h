#pragma once

#include <QImage>
#include <QWidget>

namespace qm {

class AboutTabModel;

// The about page: the application's icon (left out when there is none),
// the product's name, the version line and the link to the web site, one
// centred column in the middle of the tab.
class AboutTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 120;

    AboutTab(AboutTabModel &model, const QImage &icon, QWidget *parent = nullptr);

private:
    AboutTabModel &m_model;
};

} // namespace qm
