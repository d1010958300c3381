/*
 * Decides what may go into a player page and in what form: ids are checked character by character,
 * values become JSON text, and both addresses are read from the environment at each call.
 */
#include "players-ui/YoutubePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace YoutubePage {

bool isValidVideoId(const QString &videoId)
{
    if (videoId.isEmpty())
        return false;
    for (const QChar c : videoId) {
        // isLetterOrNumber() also accepts letters such as "é", hence the separate ASCII test:
        // "a-b_1" passes, "a b" does not.
        const bool ascii = c.unicode() < 128;
        if (!(ascii && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))))
            return false;
    }
    return true;
}

QString scriptLiteral(const QVariant &value)
{
    // The value travels in a one-element array because a JSON document holds an array or object:
    // abc becomes ["abc"], and dropping the first and last byte leaves "abc" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    // "</script>" or "<!--" inside a string would end the element early.
    literal.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    literal.replace(QLatin1Char('>'), QStringLiteral("\\u003e"));
    literal.replace(QLatin1Char('&'), QStringLiteral("\\u0026"));
    return literal;
}

QString iframeApiScriptAddress()
{
    const QByteArray configured = qgetenv("FILVANO_YOUTUBE_IFRAME_API_URL");
    return configured.isEmpty() ? QStringLiteral("https://www.youtube.com/iframe_api") : QString::fromUtf8(configured);
}

QUrl pageBaseUrl()
{
    const QByteArray configured = qgetenv("FILVANO_YOUTUBE_PAGE_BASE_URL");
    return QUrl(configured.isEmpty() ? QStringLiteral("https://player.filvano.invalid/") : QString::fromUtf8(configured));
}

} // namespace YoutubePage
