/*
 * Builds mail content and hands it to the desktop through one replaceable pair of functions, the
 * installed handler. compose turns its arguments into a mailto: URL, while composeWithAttachments
 * writes a MIME message to a file and passes that file's URL instead. Both ask the handler's
 * canSendMail first and return CannotSend before anything is built or written. The handler is
 * shared by the whole process, so setHandler affects every later call.
 */
#include "ui/services/MailComposer.h"

#include "platform/foundation/Paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>
#include <QStandardPaths>
#include <QStringList>

namespace {

MailComposer::Handler &installedHandler()
{
    // Built on the first call, so the default is in place even when setHandler was never called.
    static MailComposer::Handler handler = MailComposer::defaultHandler();
    return handler;
}

QString encoded(const QString &text)
{
    // Percent-encoding leaves only ASCII, so Latin-1 loses nothing. A '&' or '=' in the text
    // becomes %26 or %3D and can't split the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

MailComposer::Handler MailComposer::defaultHandler()
{
    // The desktop hands mailto: addresses to the user's mail program through xdg-open.
    return Handler{[] { return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty(); },
                   [](const QUrl &url) { return QDesktopServices::openUrl(url); }};
}

void MailComposer::setHandler(Handler handler)
{
    installedHandler() = handler.canSendMail && handler.open ? std::move(handler) : defaultHandler();
}

bool MailComposer::canSendMail()
{
    return installedHandler().canSendMail();
}

QUrl MailComposer::mailtoURL(const QString &recipient, const QString &subject, const QString &body)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    QStringList query{QStringLiteral("subject=") + encoded(subject)};
    if (!body.isEmpty())
        query << QStringLiteral("body=") + encoded(body);
    // With subject "A&B" and an empty body the query is "subject=A%26B"; a body adds "&body=" and
    // its encoded text.
    url.setQuery(query.join(QLatin1Char('&')));
    return url;
}

MailComposer::Outcome MailComposer::compose(const QString &recipient, const QString &subject, const QString &body)
{
    const Handler &handler = installedHandler();
    if (!handler.canSendMail())
        return Outcome::CannotSend;
    return handler.open(mailtoURL(recipient, subject, body)) ? Outcome::Opened : Outcome::OpenFailed;
}

namespace {

// A header value outside ASCII as an encoded word, as mail programs expect.
QByteArray headerText(const QString &text)
{
    // One character outside 0x20 to 0x7e is enough to encode the whole text. That range also
    // leaves out CR and LF, so a line break in a subject or file name can't start a new header
    // line.
    for (const QChar c : text)
        if (c.unicode() > 0x7e || c.unicode() < 0x20)
            return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
    return text.toLatin1();
}

QByteArray wrapped(const QByteArray &base64)
{
    QByteArray out;
    // 100 base64 characters give lines of 76 and 24; empty input gives no line at all.
    for (qsizetype at = 0; at < base64.size(); at += 76)
        out += base64.mid(at, 76) + "\r\n";
    return out;
}

} // namespace

QByteArray MailComposer::mimeMessage(const QString &subject, const QString &body, const QList<Attachment> &attachments)
{
    // The base64 alphabet has no '-' or '_', so no line of an encoded part can be mistaken for the
    // boundary.
    const QByteArray boundary = "----=_Part_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray message;
    message += "MIME-Version: 1.0\r\n";
    message += "Subject: " + headerText(subject) + "\r\n";
    // Opened as a draft, so the mail program lets the user add the recipient and send.
    message += "X-Unsent: 1\r\n";
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    message += wrapped(body.toUtf8().toBase64());
    for (const Attachment &attachment : attachments) {
        const QByteArray name = headerText(attachment.fileName);
        message += "--" + boundary + "\r\n";
        message += "Content-Type: " + attachment.mimeType.toLatin1() + "; name=\"" + name + "\"\r\n";
        message += "Content-Transfer-Encoding: base64\r\n";
        message += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        message += wrapped(attachment.data.toBase64());
    }
    // The trailing "--" marks the end of the last part; without it a reader can't tell that the
    // message is complete.
    message += "--" + boundary + "--\r\n";
    return message;
}

MailComposer::Outcome MailComposer::composeWithAttachments(const QString &subject, const QString &body,
                                                           const QList<Attachment> &attachments)
{
    const Handler &handler = installedHandler();
    if (!handler.canSendMail())
        return Outcome::CannotSend;
    const QString path = QDir(platform::Paths::documentsDirectory()).filePath(QStringLiteral("Collection.eml"));
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file of
    // this name intact. The handler gets the path only after the commit has succeeded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(mimeMessage(subject, body, attachments)) < 0 || !file.commit())
        return Outcome::OpenFailed;
    return handler.open(QUrl::fromLocalFile(path)) ? Outcome::Opened : Outcome::OpenFailed;
}
