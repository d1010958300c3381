#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace platform {
class DelayedCalls;
class Switch;
} // namespace platform

// The parental lock's own screen: turns the lock on (a new passcode on the pad) or off, and sets
// the highest ratings shown, unrated titles, a category to hide or the only one to show, and
// which actions the lock guards. Every value is the catalogue's parental settings; this screen
// reads them afresh at each redraw. Reached only through the passcode.
class ParentalControlSettings : public FVBaseTableViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public PinCodeCheckDelegate {
    Q_OBJECT
public:
    static inline const QString className = QStringLiteral("ParentalControlSettings");
    static constexpr double reloadDelay = 0.5;

    explicit ParentalControlSettings(QObject *parent = nullptr);
    ~ParentalControlSettings() override;

    // "Enabled" while a passcode is stored, else "Disabled" (the settings tree's parental row).
    static QString settingInfoString();

    const QVariantList &tableContent() const { return m_tableContent; }
    QVariantList titleRatings() const { return m_titleRatings; }
    QVariantList serieRatings() const { return m_serieRatings; }

    // The value a row shows: a text, or a boolean for the switch rows.
    QVariant displayValueForKey(const QString &key);
    static int switchTagForKey(const QString &key);

    void onOffPressed();
    void menuPressed(const QVariantMap &row);
    void switchChanged(platform::Switch *control);
    void databaseParentalLockChanged();

    void pinCodeCheckerDidSuccesss(PasscodeChecker *checker) override;
    void pinCodeCheckerDidCancel(PasscodeChecker *checker) override;

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void generateTableContent();
    QVariantMap rowAt(const platform::IndexPath &indexPath) const;
    static QVariantMap ratingHolding(const QVariantList &ratings, qint64 level);
    void storeChoice(const QString &key, const QVariantList &chosen);

    QVariantList m_tableContent;
    QVariantList m_titleRatings;
    QVariantList m_serieRatings;
    platform::NotificationToken m_lockObserver;
    platform::DelayedCalls *m_delayedCalls;
    // The pad holds its delegate weakly: a handle that lives exactly as long as this screen.
    std::shared_ptr<PinCodeCheckDelegate> m_asDelegate;
};
