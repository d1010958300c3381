#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

// Mail leaves through the desktop's mail program: a mailto: address with the recipient, the
// subject and a plain body; mail with attachments as a MIME message file, which the desktop
// opens in the mail program. One handler serves every screen that writes mail; tests install a
// recording one.
class MailComposer {
public:
    // Whether a mail program is there, and handing it a mailto: address.
    struct Handler {
        std::function<bool()> canSendMail;
        std::function<bool(const QUrl &)> open;
    };
    enum class Outcome { Opened, CannotSend, OpenFailed };
    struct Attachment {
        QByteArray data;
        QString mimeType;
        QString fileName;
    };

    static Handler defaultHandler();
    // A handler missing either part puts the default back.
    static void setHandler(Handler handler);
    static bool canSendMail();

    // The recipient may be empty (the user picks one); an empty body is left out.
    static QUrl mailtoURL(const QString &recipient, const QString &subject, const QString &body = {});
    static Outcome compose(const QString &recipient, const QString &subject, const QString &body = {});
    // The message, attachments in the given order, base64-encoded.
    static QByteArray mimeMessage(const QString &subject, const QString &body, const QList<Attachment> &attachments);
    // Writes the message into the documents folder and hands the file's address to the handler.
    static Outcome composeWithAttachments(const QString &subject, const QString &body,
                                          const QList<Attachment> &attachments);
};
