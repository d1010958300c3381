#pragma once

#include "platform/views/CollectionViewDataSource.h"
#include "ui/containers/FVBaseViewController.h"

#include <QMap>
#include <QStringList>
#include <QVariantList>

// The remote screen's last page when the target has buttons of its own: a grid of them under
// the names of their groups.
class FVCustomButtonsCollectionViewController : public FVBaseViewController, public platform::CollectionViewDataSource {
    Q_OBJECT
public:
    explicit FVCustomButtonsCollectionViewController(QObject *parent = nullptr);

    QVariantList customButtons() const { return m_customButtons; }
    // Rebuilds the groups unless the list is the one already held.
    void setCustomButtons(const QVariantList &buttons);
    QStringList sections() const { return m_sections; }
    QVariantList buttonsInSection(int section) const { return m_buttons.value(m_sections.value(section)); }
    // 100000 plus the entry's index in the whole list, skipped entries counted.
    int tagForEntry(const QVariantMap &entry) const;
    void reload();

    int numberOfSections(platform::CollectionView *) override;
    int numberOfItemsInSection(platform::CollectionView *, int section) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                         const platform::IndexPath &indexPath) override;
    platform::ReusableView *viewForSupplementaryElementOfKind(platform::CollectionView *collectionView,
                                                              const QString &kind,
                                                              const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    QVariantList m_customButtons;
    bool m_hasList = false;
    QStringList m_sections;
    QMap<QString, QVariantList> m_buttons;
};
