#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/Chooser.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// "Social Networks": when titles are posted, and to which network (after adding a title and
// after marking one watched), and the log-out rows of the Facebook and Twitter sessions the
// posts use. The settings tree opens it by its class name.
class SocialSettings : public FVBaseTableViewController,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate,
                       public ChooserDelegate {
    Q_OBJECT
public:
    static inline const QString rowPostOnAdd = QStringLiteral("social_post_on_add");
    static inline const QString rowPostOnWatched = QStringLiteral("social_post_on_watched");
    static inline const QString rowFacebookLogout = QStringLiteral("social_facebook_logout");
    static inline const QString rowTwitterLogout = QStringLiteral("social_twitter_logout");

    explicit SocialSettings(QObject *parent = nullptr);
    // Makes the screen under its class name for the settings tree.
    static void registerScreen();

    QList<QStringList> sections() const { return m_sections; }
    QVariantList postOptions() const { return m_postOptions; }
    void updateSections();
    // -1 when no choice has the value.
    int indexOfObjectWithValue(qint64 value) const;

    int numberOfSections(platform::TableView *) override { return int(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override { return 40.0; }
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void chooser(Chooser *chooser, const QVariantList &choosedItems, bool any, const QVariant &tag) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    // The choice stored under the row's setting; a value no choice has reads as "Ask me", which
    // is written back.
    QVariantMap currentChoice(const QString &row);
    static QString settingKey(const QString &row);
    platform::TableViewCell *postCell(const QString &row);
    platform::TableViewCell *logoutCell(const QString &row);

    QList<QStringList> m_sections;
    QVariantList m_postOptions;
};
