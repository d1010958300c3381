#pragma once

#include <QImage>
#include <QString>

namespace platform {

// Hands a picture to the user for sharing. There is no share sheet on the desktop: the stand-in
// saves the picture and puts it on the clipboard; tests install a recording service.
class ShareService {
public:
    struct Result {
        bool shared = false;
        // What happened, for the user: where the picture went, or why it did not.
        QString message;
        QString path;
    };

    virtual ~ShareService() = default;
    // `name` is the file name without extension; unsafe or empty names get a plain one.
    virtual Result shareImage(const QImage &image, const QString &name) = 0;

    // The installed service; the desktop stand-in until another is installed.
    static ShareService &shared();
    // Not owned; null puts the stand-in back.
    static void setShared(ShareService *service);
};

// Saves the picture as a PNG in a folder (the documents folder by default) under a name not yet
// taken, and copies it to the clipboard.
class DesktopShareService : public ShareService {
public:
    explicit DesktopShareService(QString folder = {});
    Result shareImage(const QImage &image, const QString &name) override;

private:
    QString m_folder;
};

} // namespace platform
