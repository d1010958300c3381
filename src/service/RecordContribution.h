#pragma once

#include "contribution/ContributionResponseModel.h"
#include "model/CollectionItem.h"

#include <QImage>
#include <QStringList>
#include <optional>

// What the kinds' contributions share: the checks of their callers' invariants, the uploads of
// the contribution document and of images, and the single-image contribution of movies and
// series. Everything here blocks on the network: background threads only.
class RecordContribution {
public:
    static inline const QString errorDomain = QStringLiteral("Contribution");
    static constexpr qint64 imageNotEncodedCode = 1;

    static constexpr qint64 nothingToSendCode = 2;

    // An empty contribution or cover is refused as the operation's error.
    static platform::Status requireKeys(const QStringList &keys);
    static platform::Status requireFrontCover(const QImage &front);

    // The first steps of a data contribution: checks the caller's invariants (off the main
    // thread, a service id, keys), builds the document of `keys`, logs it and uploads it; gives
    // the file id.
    static platform::Result<QString> uploadDocument(const CollectionItem &item, const QStringList &keys,
                                                    const std::optional<QString> &userMessage);
    // A data contribution up to the service's answer: the document goes up, then `command`
    // names it with "xmlfile" beside `params`; gives the command's reply.
    static platform::Result<QVariant> sendDocument(const CollectionItem &item, const QStringList &keys,
                                                   const std::optional<QString> &userMessage,
                                                   const QString &command, QVariantMap params);
    // Uploads the image as JPEG of quality 0.8; gives the file id.
    static platform::Result<QString> uploadJpeg(const QImage &image);

    // A movie's or series' image: the front image goes up, then `command` names it with
    // "elementid" and "filename". The model carries only the error.
    static ContributionResponseModel contributeImage(const CollectionItem &item, const QString &command,
                                                     const QImage &front, const QVariantMap &params);

    // The size at which accepted covers are reloaded: on a tablet 2 for a screen scale of
    // exactly 2 and 1 otherwise; on a phone the synchronisation cover size.
    static qint64 coverReloadSize();

private:
    RecordContribution() = delete;
};
