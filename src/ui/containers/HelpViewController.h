#pragma once

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <optional>

struct HelpItem {
    platform::Image itemIcon; // null for none
    QString itemTitle;
};

class HelpTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit HelpTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    platform::ImageView *iconImageView() const { return m_iconImageView; }
    platform::Label *titleLabel() const { return m_titleLabel; }

    void prepareForReuse() override;
    void setupThemeColors() override;
    void layoutSubviews() override;
    // The height the row needs for its text at a width.
    double textHeightForWidth(double width) const;

private:
    QPointer<platform::ImageView> m_iconImageView;
    QPointer<platform::Label> m_titleLabel;
};

// A full help screen: rows of an optional icon and a text over the translucent screen, standing
// in its vertical middle when short. A tap anywhere closes it.
class HelpViewController : public FVBaseViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("HelpViewControllerStoryboardIdentifier");
    explicit HelpViewController(QObject *parent = nullptr);

    const std::optional<QList<HelpItem>> &helpItems() const { return m_helpItems; }
    // Set before the table loads.
    void setHelpItems(const QList<HelpItem> &items) { m_helpItems = items; }
    platform::Label *tapToCloseLabel() const { return m_tapToCloseLabel; }
    void viewDidTap();

    void applicationThemeDidChange() override;

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView,
                                                  const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void centreContent(double contentHeight);

    std::optional<QList<HelpItem>> m_helpItems;
    QPointer<platform::Label> m_tapToCloseLabel;
    QMetaObject::Connection m_contentSizeObserver;
};
