#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QVariantList>
#include <QVariantMap>

// The details of one home-server job: which properties show, titled how and in which form,
// is the "properties" data of its list's browser row. Disc copies and monitored folders also
// show the job's thumbnail above the rows.
class WHSPropertiesController : public FVBaseTableViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    WHSPropertiesController(const QVariantMap &item, const QVariantMap &data, QObject *parent = nullptr);
    ~WHSPropertiesController() override;

    QVariantMap item() const { return m_item; }
    QVariantMap data() const { return m_data; }
    // Rows of "title", "value" and "bullet".
    QVariantList content() const { return m_content; }

    static QVariantList contentFromData(const QVariantMap &data, const QVariantMap &item);
    void loadData();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_content.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView,
                                                  const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView *,
                                                                        const platform::IndexPath &) override
    {
        return platform::TableViewCell::EditingStyle::None;
    }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void showThumbnail(const QImage &image);

    QVariantMap m_item;
    QVariantMap m_data;
    QVariantList m_content;
};
