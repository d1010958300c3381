#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class ImageMemoryCache;
namespace platform {
class ImageView;
class Operation;
class OperationQueue;
class View;
}

// One poster or backdrop the service offers for a title, as the image selection lists it. Its
// images load through class-wide machinery (a download queue, an image cache and the table of
// pending loads), so a scrolling list never loads an image twice at once.
class PosterModel {
public:
    PosterModel() = default;
    PosterModel(QString serviceID, QString posterURLString, QString posterThumbURLString,
                QString posterHash)
        : m_serviceID(std::move(serviceID)), m_posterURLString(std::move(posterURLString)),
          m_posterThumbURLString(std::move(posterThumbURLString)),
          m_posterHash(std::move(posterHash))
    {
    }

    QString serviceID() const { return m_serviceID; }
    QString posterURLString() const { return m_posterURLString; }
    QString posterThumbURLString() const { return m_posterThumbURLString; }
    QString posterHash() const { return m_posterHash; }
    // None for a language-neutral image.
    std::optional<QString> languageCode() const { return m_languageCode; }
    void setLanguageCode(std::optional<QString> code) { m_languageCode = std::move(code); }
    qint64 rating() const { return m_rating; }
    void setRating(qint64 rating) { m_rating = rating; }
    qint64 userRating() const { return m_userRating; }
    void setUserRating(qint64 rating) { m_userRating = rating; }
    qint64 resolution() const { return m_resolution; }
    void setResolution(qint64 resolution) { m_resolution = resolution; }
    qint64 posterNumber() const { return m_posterNumber; }
    void setPosterNumber(qint64 number) { m_posterNumber = number; }
    bool userSelected() const { return m_userSelected; }
    void setUserSelected(bool selected) { m_userSelected = selected; }

    // The display name of the image's language; "Neutral" without a known language.
    QString languageName() const;
    // The caption in the list: selection mode 0 posters, 1 backdrops.
    QString caption(qint64 selectionMode) const;

    // Main thread only. The views are held weakly. A cell shows the image with a fade unless it
    // came from the cache, and keeps what it shows when none comes; the preview takes away the
    // progress overlay of `overlayHost` and shows the image, or clears its view. A non-zero
    // size in points scales the image to fill it at the screen scale. While a load of the same
    // image runs, another request does nothing.
    void loadImageForCell(bool fullSize, platform::ImageView *posterImageView, const QSizeF &size) const;
    void loadImageForPreview(bool fullSize, platform::ImageView *imageView, platform::View *overlayHost,
                             const QSizeF &size) const;
    void cancelImageLoading(bool fullSize) const;

    // posterHash + "-1" for the full-size image, "-0" for the thumbnail.
    QString loadKey(bool fullSize) const;
    static platform::OperationQueue &posterImageQueue();
    static ImageMemoryCache &posterImageCache();
    // Main thread only.
    static QHash<QString, std::shared_ptr<platform::Operation>> &pendingLoads();

private:
    QString m_serviceID;
    QString m_posterURLString;
    QString m_posterThumbURLString;
    QString m_posterHash;
    std::optional<QString> m_languageCode;
    qint64 m_rating = 0;
    qint64 m_userRating = 0;
    qint64 m_resolution = 0;
    qint64 m_posterNumber = 0;
    bool m_userSelected = false;
};

using PosterModelList = QList<PosterModel>;
Q_DECLARE_METATYPE(PosterModel)
