/*
 * Serves the application catalogue as a flat Qt list model with a tick per row, and narrows it by
 * search text through a proxy. setApps resets the whole list, while setChosen compares the old and
 * new chosen sets and signals only the rows whose tick flipped. The proxy reads the catalogue
 * straight from its source, so once a search is typed every row is hidden unless that source is an
 * InstalledAppListModel.
 */
#include "ViewModels/SettingsTabs/InstalledAppListModel.h"

#include "ViewModels/SettingsTabs/AppPickerContent.h"

namespace qm {

InstalledAppListModel::InstalledAppListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void InstalledAppListModel::setApps(const QList<InstalledApp> &apps)
{
    // A new catalogue may add, drop or reorder rows, so the view is reset rather than told of
    // single rows.
    beginResetModel();
    m_apps = apps;
    endResetModel();
}

void InstalledAppListModel::setChosen(const QSet<QString> &bundleIds)
{
    if (bundleIds == m_chosen)
        return;
    // The old set is kept to compare each row against: going from {a} to {a, b} reports only the
    // row whose identity is b.
    const QSet<QString> before = std::exchange(m_chosen, bundleIds);
    // One toggle changes one row: tell the view just that one, not the list.
    for (int row = 0; row < m_apps.size(); ++row) {
        const QString &id = m_apps.at(row).bundleId;
        if (before.contains(id) != m_chosen.contains(id)) {
            const QModelIndex at = index(row);
            emit dataChanged(at, at, {ChosenRole, Qt::CheckStateRole});
        }
    }
}

int InstalledAppListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no index has child rows.
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant InstalledAppListModel::data(const QModelIndex &index, int role) const
{
    // A row past the catalogue's end gives an empty value rather than reading out of range.
    if (!index.isValid() || index.row() >= m_apps.size())
        return {};
    const InstalledApp &app = m_apps.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return app.name;
    case Qt::DecorationRole:
        return app.icon;
    case BundleIdRole:
        return app.bundleId;
    case ChosenRole:
    case Qt::CheckStateRole:
        // Both roles give the same check state, so a QML "chosen" binding and a widget check box
        // show the same tick.
        return m_chosen.contains(app.bundleId) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

QHash<int, QByteArray> InstalledAppListModel::roleNames() const
{
    // Starts from the base names so display, decoration and the other standard roles keep their
    // usual names.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(BundleIdRole, "bundleId");
    names.insert(ChosenRole, "chosen");
    return names;
}

InstalledAppFilterModel::InstalledAppFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // The filter decides alone, and a tick never moves or hides a row.
    setDynamicSortFilter(false);
}

void InstalledAppFilterModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    invalidateRowsFilter();
}

bool InstalledAppFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // With no search text every row shows, and the source is not consulted.
    if (m_searchText.isEmpty())
        return true;
    const auto *apps = qobject_cast<const InstalledAppListModel *>(sourceModel());
    // A source of another type, a child index or a row past the catalogue hides the row.
    if (!apps || sourceParent.isValid() || sourceRow >= apps->apps().size())
        return false;
    return AppPickerContent::matches(apps->apps().at(sourceRow), m_searchText);
}

} // namespace qm
