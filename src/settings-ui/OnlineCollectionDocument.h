#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The online collection page's settings as the service keeps them, and the document a save
// uploads: "Collection" with its attributes in a fixed order and one "Group" for every group
// of the local catalogue, chosen or not.
struct OnlineCollectionSettings {
    bool isEnabled = false;
    std::optional<QString> password; // none: the page has no password
    QString sortBy;
    QString sortDir;
    QString tvEpisodes;
    QString tvOnDisc;
    bool isShowCategories = false;
    QStringList groups; // internal names of the groups the page shows

    // The settings from the reply of "GetCollectionSettings" (CommonReplyParsers'
    // parseCollectionSettings map); "Active" and "ShowCategories" regardless of letter case, so
    // a page the service sends as "true" is not unpublished by the next save.
    static OnlineCollectionSettings fromReply(const QVariantMap &reply);
    // The document, UTF-8; `dbGroups` are the catalogue's groups ("name"), in order.
    QByteArray xmlData(const QVariantList &dbGroups) const;
};
