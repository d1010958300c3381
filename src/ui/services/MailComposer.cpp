#include "ui/services/MailComposer.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QStringList>

namespace {

MailComposer::Handler &installedHandler()
{
    static MailComposer::Handler handler = MailComposer::defaultHandler();
    return handler;
}

QString encoded(const QString &text)
{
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
