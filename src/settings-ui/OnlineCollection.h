#pragma once

#include "platform/foundation/Error.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "settings-ui/OnlineCollectionDocument.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/Chooser.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The public online collection page: publishes it, protects it with a password and arranges
// it. The settings live on the service: read when the screen is shown, written back as an
// uploaded document by Save.
class OnlineCollection : public FVBaseTableViewController,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate,
                         public ChooserDelegate {
    Q_OBJECT
public:
    static inline const QString className = QStringLiteral("OnlineCollection");

    explicit OnlineCollection(QObject *parent = nullptr);
    ~OnlineCollection() override;

    // The page's address: the configured site followed by the user name, percent-encoded.
    static QString collectionURLString();

    bool isSettingsLoaded() const { return m_isSettingsLoaded; }
    const OnlineCollectionSettings &settings() const { return m_settings; }
    const QVariantList &dbGroups() const { return m_dbGroups; }
    QString collectionURLStr() const { return m_collectionURLStr; }
    platform::Button *linkButton() const { return m_linkButton; }
    platform::Switch *enableSwitch() const { return m_enableSwitch; }
    platform::Switch *passSwitch() const { return m_passSwitch; }
    platform::Switch *catSwitch() const { return m_catSwitch; }
    // Sections of row identifiers for the current state.
    const QList<QStringList> &content();
    // The shown text of a choice row ("sortby", "sortdir", "tvEpisodes", "tvOnDisc") and of
    // "groups".
    QString detailTextForRow(const QString &row) const;
    // The document a save uploads, from the screen's current values.
    QByteArray xmlData() const;

    void urlPressed();
    void savePressed();

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForFooterInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void chooser(Chooser *chooser, const QVariantList &choosedItems, bool any, const QVariant &tag) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    struct Choice {
        QStringList values;
        QStringList texts;
        QString listTitle;
    };
    static const QMap<QString, Choice> &choices();
    QString *valueForRow(const QString &row);
    QString valueForRow(const QString &row) const;
    void loadSettings();
    void settingsDidLoad(const QVariant &reply, const platform::Error &error);
    void enableSwitchChanged();
    void passwordSwitchChanged();
    void catSwitchChanged();
    void saveDidFinish(const platform::Error &error);
    platform::Switch *makeSwitch(void (OnlineCollection::*handler)());
    bool isSharedSwitch(const platform::View *view) const;

    OnlineCollectionSettings m_settings;
    QVariantList m_dbGroups;
    bool m_isSettingsLoaded = false;
    bool m_isSaving = false;
    QString m_collectionURLStr;
    QList<QStringList> m_content;
    QPointer<platform::Button> m_linkButton;
    QPointer<platform::Label> m_headerLabel;
    double m_headerWidth = -1;
    QPointer<platform::Switch> m_enableSwitch;
    QPointer<platform::Switch> m_passSwitch;
    QPointer<platform::Switch> m_catSwitch;
};
