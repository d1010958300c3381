/*
 * Builds and takes apart file names made of an id, a disc name and a number. Encoding removes
 * every underscore from the two texts, so the ones left are separators and a plain split restores
 * the parts. An id "12", disc "DVD_1" and option 3 give "12_DVD%5F1_3.mp4", which parse() reads
 * back to the same values.
 */
#include "homeserver/DownloadFileName.h"

#include "platform/foundation/Paths.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

namespace download_file_name {

namespace {

// The percent sign is in the set as well; otherwise a literal "%5F" in a disc name would be
// decoded to an underscore.
bool needsEncoding(QChar c)
{
    return c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('/') || c == QLatin1Char('\\')
        || c.category() == QChar::Other_Control;
}

// Works on UTF-8 bytes, matching what decodePart() expects. A control character above ASCII takes
// two sequences: U+0085 becomes "%C2%85".
QString percentEncodedChar(QChar c)
{
    QString text;
    for (const char byte : QString(c).toUtf8())
        text += QLatin1Char('%') + QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace

QString encodePart(const QString &part)
{
    QString encoded;
    encoded.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        // A leading dot would hide the file, and ".." would name the parent folder.
        if (needsEncoding(c) || (i == 0 && c == QLatin1Char('.')))
            encoded += percentEncodedChar(c);
        else
            encoded += c;
    }
    return encoded;
}

QString decodePart(const QString &part)
{
    if (!part.contains(QLatin1Char('%')))
        return part;
    return QUrl::fromPercentEncoding(part.toUtf8());
}

std::optional<QString> make(const QString &id, const QString &disc, qint64 playOption)
{
    if (id.isEmpty() || disc.isEmpty() || !platform::Paths::isSafePathComponent(id))
        return std::nullopt;
    // Joined, not formatted: the encoded parts hold "%" sequences of their own.
    return encodePart(id) + QLatin1Char('_') + encodePart(disc) + QLatin1Char('_') + QString::number(playOption)
        + QStringLiteral(".mp4");
}

std::optional<Parts> parse(const QString &fileName)
{
    Parts parts;
    QString name = fileName;
    // The partial suffix is removed first, because it stands after ".mp4" and would hide that
    // ending from the check below.
    if (name.endsWith(partialSuffix)) {
        name.chop(partialSuffix.size());
        parts.partial = true;
    }
    const QStringList pieces = name.split(QLatin1Char('_'));
    if (pieces.size() != 3)
        return std::nullopt;
    parts.id = decodePart(pieces.at(0));
    parts.disc = decodePart(pieces.at(1));
    QString number = pieces.at(2);
    if (number.endsWith(QLatin1String(".mp4")))
        number.chop(4);
    // Text that is not a number gives 0 and does not reject the name.
    parts.playOption = number.toLongLong();
    return parts;
}

} // namespace download_file_name
