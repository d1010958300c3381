#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/TextField.h"
#include "homeserver/ServerModel.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>
#include <optional>

namespace platform {
class BarButtonItem;
class Label;
class View;
}

// Connects the program to the user's home server: the internal and the external address are
// tested with a ping and the ones that answered are stored; a server with bridge devices can
// be added as a remote bridge. Disconnecting clears both addresses and the downloads.
class DownloadsSettings : public FVBaseTableViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate,
                          public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr int textFieldTag = 100;
    static constexpr qint64 bridgeQueryTimeout = 3;

    explicit DownloadsSettings(QObject *parent = nullptr);
    ~DownloadsSettings() override;

    // Row 0 internal, row 1 external.
    platform::TextField *textField(int row);
    platform::BarButtonItem *connectButton() const { return m_connectButton; }

    void connectPressed();
    void disconectFromWHS();

    // The candidates the two texts give: a new internal address, then HTTPS and HTTP for a new
    // external one (HTTPS alone for one typed with "https://").
    static ServerModelList candidates(const QString &internalText, const QString &externalText, bool internalStored,
                                      bool externalStored);
    // The external address to store from a ping's answer: HTTPS whenever it answered.
    static ServerModelPtr answeringExternal(const ServerModelList &answered);
    static ServerModelPtr answeringInternal(const ServerModelList &answered);

    int numberOfSections(platform::TableView *) override { return 2; }
    int numberOfRowsInSection(platform::TableView *, int section) override { return section == 0 ? 2 : 1; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *, int section) override;
    QString titleForFooterInSection(platform::TableView *, int section) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    bool textFieldShouldChangeCharacters(platform::TextField *field, int start, int length,
                                         const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *field) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void connectionAnswered(const std::optional<ServerModelList> &answered, const QString &internalText,
                            const QString &externalText, bool internalWasStored, bool externalWasStored);
    void offerBridge(const ServerModelPtr &internal, const ServerModelPtr &external);
    void storeInternal(const ServerModelPtr &server);
    void storeExternal(const ServerModelPtr &server);
    void exit();
    void makeHeader();
    void layoutHeader();
    QColor themeColor(const QString &key) const;

    QPointer<platform::BarButtonItem> m_connectButton;
    QPointer<platform::TextField> m_fields[2];
    QPointer<platform::View> m_header;
    QPointer<platform::Label> m_bigHeaderLabel;
    QPointer<platform::Label> m_smallHeaderLabel;
    double m_headerWidth = 0;
};
