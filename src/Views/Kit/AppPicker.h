#pragma once

#include "Services/InstalledApp.h"
#include "ViewModels/SettingsTabs/AppPickerContent.h"

#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;

namespace qm {

class AppPickerDelegate;
class InstalledAppFilterModel;
class InstalledAppListModel;

// The application picker of the rule sheets and the quick block: a caption
// with the number chosen, a search field and the list of applications with
// a tick each. It keeps no choice of its own: its owner holds the chosen
// identities and the search text, hands them over after every change, and
// hears of each click (or Space) on a row and each edit of the search.
class AppPicker : public QWidget
{
    Q_OBJECT
public:
    explicit AppPicker(QWidget *parent = nullptr);

    // The space between caption, search and list.
    void setSpacing(int spacing);

    void setApps(const QList<InstalledApp> &apps);
    void setChosen(const QSet<QString> &bundleIds);
    // Filters the list; the field shows the text unless it already does.
    void setSearchText(const QString &text);
    void setContent(const AppPickerContent &content);

    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    InstalledAppFilterModel *filter() const { return m_filter; }
    QLabel *countLabel() const { return m_count; }

signals:
    void searchTextEdited(const QString &text);
    void appToggled(const QString &bundleId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle(const QModelIndex &index);

    QVBoxLayout *m_layout;
    QLabel *m_caption;
    QLabel *m_count;
    QLineEdit *m_search;
    QListView *m_list;
    InstalledAppListModel *m_apps;
    InstalledAppFilterModel *m_filter;
    AppPickerDelegate *m_delegate;
};

} // namespace qm
