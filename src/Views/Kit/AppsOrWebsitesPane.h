#pragma once

#include <QStackedWidget>

class QLabel;
class QVBoxLayout;

namespace qm {

class AppPicker;
class WebsiteEditor;

// The pane of a sheet that blocks applications or websites, showing one of
// the two: the application picker, or the websites editor on its glass field
// under a caption, in a column the sheet may add to below. The sheets of the
// rule editor, the quick block and the guardian's rule share it.
class AppsOrWebsitesPane : public QStackedWidget
{
    Q_OBJECT
public:
    explicit AppsOrWebsitesPane(QWidget *parent = nullptr);

    AppPicker *picker() const { return m_picker; }
    // Hidden where the sheet's own title says what the field holds.
    QLabel *caption() const { return m_caption; }
    WebsiteEditor *editor() const { return m_editor; }
    QVBoxLayout *websitesColumn() const { return m_websitesColumn; }

    void showApps(bool apps);

private:
    AppPicker *m_picker;
    QLabel *m_caption;
    WebsiteEditor *m_editor;
    QVBoxLayout *m_websitesColumn;
};

} // namespace qm
