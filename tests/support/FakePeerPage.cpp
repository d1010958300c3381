/*
 * Builds the HTML pages that fake services answer with, coloured for the scheme a request asks
 * for. htmlPage() gets the scheme from the request's hint header through pageSchemeOf(), has
 * htmlDocument() fill in the markup and wraps the bytes in a reply. No state is kept between
 * calls.
 */
#include "FakePeerPage.h"

namespace filvano::test {

namespace {

// The two themes' own colours: background, text, links.
const QString lightColors = QStringLiteral("background-color:#f2f2f7;color:#121212;}a{color:#006bd9;");
// Closes the body rule and leaves the link rule open, as the light string does, so styleFor() must
// open a rule before it and close one after it.
const QString darkColors = QStringLiteral("background-color:#0f0f0f;color:#f2f2f2;}a{color:#ff9e0a;");

QString styleFor(PageScheme scheme)
{
    const QString base = QStringLiteral("body{font-family:sans-serif;margin:24px;");
    switch (scheme) {
    case PageScheme::Light:
        return base + lightColors + u'}';
    case PageScheme::Dark:
        return base + darkColors + u'}';
    case PageScheme::Browser:
        break;
    }
    // The dark rules come last because, of equal selectors, the later one wins when the media
    // query matches.
    return base + lightColors + QStringLiteral("}@media (prefers-color-scheme: dark){body{") + darkColors + u'}';
}

} // namespace

PageScheme pageSchemeFromHint(const QString &hint)
{
    // A structured header: a quoted token, though a bare one is read too.
    QString value = hint.trimmed();
    // The length check keeps a lone quote from counting as both ends of a pair.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    if (value.compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0)
        return PageScheme::Dark;
    if (value.compare(QLatin1String("light"), Qt::CaseInsensitive) == 0)
        return PageScheme::Light;
    // An empty or unknown hint leaves the choice to the browser.
    return PageScheme::Browser;
}

PageScheme pageSchemeOf(const RecordedRequest &request)
{
    return pageSchemeFromHint(request.header(QStringLiteral("Sec-CH-Prefers-Color-Scheme")));
}

QByteArray htmlDocument(PageScheme scheme, const QString &title, const QString &body, const QString &head)
{
    // One arg() call fills the template in a single pass, so a "%1" inside the title or body stays
    // as text.
    const QString colorScheme = scheme == PageScheme::Dark    ? QStringLiteral("dark")
                                : scheme == PageScheme::Light ? QStringLiteral("light")
                                                              : QStringLiteral("light dark");
    // The page's own head comes first: a reader of the service's answer takes its leading metas.
    return QStringLiteral("<!DOCTYPE html><html><head>%2<meta charset=\"utf-8\"><meta name=\"color-scheme\" content=\"%1\">"
                          "<title>%3</title><style>%4</style></head><body><h1>%3</h1>%5</body></html>")
        .arg(colorScheme, head, title.toHtmlEscaped(), styleFor(scheme), body)
        .toUtf8();
}

FakeResponse htmlPage(const RecordedRequest &request, const QString &title, const QString &body, int status,
                      const QString &head)
{
    FakeResponse response;
    response.status = status;
    response.contentType = QStringLiteral("text/html; charset=utf-8");
    response.body = htmlDocument(pageSchemeOf(request), title, body, head);
    // Caches keep a page per scheme.
    response.headers.insert(QStringLiteral("Vary"), QStringLiteral("Sec-CH-Prefers-Color-Scheme"));
    return response;
}

} // namespace filvano::test
