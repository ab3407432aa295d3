#pragma once

#include "Services/InstalledApp.h"

#include <QAbstractListModel>
#include <QSet>
#include <QSortFilterProxyModel>

namespace qm {

// The catalogue as a list for the application picker: one row per entry,
// its name, icon, identity and whether it is chosen. The chosen set belongs
// to the sheet; the picker hands it over after every change and only the
// rows whose tick changed are redrawn.
class InstalledAppListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        BundleIdRole = Qt::UserRole + 1,
        // Qt::Checked or Qt::Unchecked, also under Qt::CheckStateRole.
        ChosenRole,
    };

    explicit InstalledAppListModel(QObject *parent = nullptr);

    void setApps(const QList<InstalledApp> &apps);
    const QList<InstalledApp> &apps() const { return m_apps; }
    void setChosen(const QSet<QString> &bundleIds);
    const QSet<QString> &chosen() const { return m_chosen; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<InstalledApp> m_apps;
    QSet<QString> m_chosen;
};

// The rows whose name or identity holds the search text (the picker's own
// rule, AppPickerContent::matches), in catalogue order.
class InstalledAppFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit InstalledAppFilterModel(QObject *parent = nullptr);

    void setSearchText(const QString &text);
    const QString &searchText() const { return m_searchText; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_searchText;
};

} // namespace qm
