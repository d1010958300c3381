/*
 * Builds log lines from printf-like formats and Qt values, masks secrets in them and hands them to
 * a sink or to stderr. format() parses a directive into a Directive, and render() turns it and one
 * argument into text. logLine() is where lines leave: it checks the discard flag, runs
 * scrubLogLine() over the whole line and then writes under the sink lock. Maps, URL queries and
 * free text share one test for secret names, isSecretParameterName().
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/LogDiscard.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// Held while a sink runs, so a replaced sink is never called after setLogSink returns (its
// owner may be gone); recursive because a sink may log.
std::recursive_mutex sinkMutex;
// Workers of the never-joined global queue may log while the process exits: what logging reads
// is therefore never destroyed.
LogSink &currentSink = *new LogSink;
std::mutex stderrMutex;
std::atomic<bool> discardedLog{false};

const QString hidden = QStringLiteral("***");

void writeToStderr(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(stderrMutex);
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

// "scheme://user:password@" -> "scheme://"; the greedy match reaches the last "@" of the
// authority, so a password holding a raw "@" is removed whole.
const QRegularExpression &userInfoPattern()
{
    static const auto &pattern = *new QRegularExpression(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#\\s]*@"));
    return pattern;
}

// "name=value" after the start of a line, a space, a query separator or another "=" (so
// "params=password=x" is seen as well).
const QRegularExpression &pairPattern()
{
    static const auto &pattern = *new QRegularExpression(
        QStringLiteral("(^|[?&;=\\s])([^=&#;?\\s]+)=([^&#;\\s]*)"));
    return pattern;
}

const QRegularExpression &urlPattern()
{
    static const auto &pattern = *new QRegularExpression(
        QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>]+"));
    return pattern;
}

// Walks the text with two positions: `last` is the end of what was copied to `out`, `from` is
// where the next search starts. "a=1&token=xyz" skips the first pair, then copies up to the second
// "=" and gives "a=1&token=***".
QString hideSecretPairs(const QString &text)
{
    QString out;
    qsizetype last = 0;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = pairPattern().match(text, from);
        if (!m.hasMatch())
            break;
        // The name is decoded for the test only: "pass%77ord" counts as "password", while the
        // output keeps it as written.
        const QString name = QUrl::fromPercentEncoding(m.captured(2).toUtf8());
        if (!isSecretParameterName(name) || m.captured(3) == hidden) {
            // The value may itself hold pairs: go on from its "=".
            from = m.capturedStart(3) - 1;
            // That "=" now serves as the separator before a nested name. A name has at least one
            // character, so `from` still moves forward and the loop ends.
            continue;
        }
        out += QStringView(text).mid(last, m.capturedStart(3) - last);
        out += hidden;
        last = m.capturedEnd(3);
        from = last;
    }
    out += QStringView(text).mid(last);
    return out;
}

QString dropUserInfo(const QString &text)
{
    QString out = text;
    out.replace(userInfoPattern(), QStringLiteral("\\1"));
    return out;
}

// Declared ahead because describeMap() and describe() call each other for nested values.
QString describe(const QVariant &value);

// A secret key hides its whole value, a nested map or list included; other values go through
// describe(), so the test also reaches maps inside maps and lists.
QString describeMap(const QVariantMap &map)
{
    QStringList parts;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        parts << it.key() + QStringLiteral(" = ")
                + (isSecretParameterName(it.key()) ? hidden : describe(it.value()));
    }
    return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
}

// The text of an argument for "%@" and the text directives.
QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::Nullptr: return QStringLiteral("<null>");
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QUrl: return redactUrl(value.toUrl());
    case QMetaType::QVariantMap: return describeMap(value.toMap());
    case QMetaType::QVariantHash: {
        // Copied into a map so that the entries come out sorted by key and get describeMap()'s
        // masking.
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
        return describeMap(map);
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &item : value.toList())
            parts << describe(item);
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    default: break;
    }
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(value.typeName()));
}

// Goes by the stored type, not by what could be converted: the string "12" is no number, so "%d"
// prints it through describe().
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Bool:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    // -1 means none was given, which differs from 0: "%.0f" prints no decimals, "%f" prints six.
    int precision = -1;
    char conversion = 0;
};

QString render(const Directive &d, const QVariant &value)
{
    QString text;
    const bool number = isNumber(value);
    switch (d.conversion) {
    // The argument's type, not the letter, picks signed or unsigned: a large unsigned value would
    // turn negative through toLongLong(), and "%u" with an int of -1 prints "-1".
    case 'd': case 'i': case 'u':
        if (!number)
            text = describe(value);
        else if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            text = QString::number(value.toULongLong());
        else
            text = QString::number(value.toLongLong());
        break;
    case 'x': case 'X': case 'o':
        text = number ? QString::number(value.toULongLong(), d.conversion == 'o' ? 8 : 16)
                      : describe(value);
        if (d.conversion == 'X')
            text = text.toUpper();
        break;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        if (number) {
            const char style = char(QChar::toLower(char16_t(d.conversion)));
            text = QString::number(value.toDouble(), style, d.precision < 0 ? 6 : d.precision);
            if (QChar::isUpper(char16_t(d.conversion)))
                text = text.toUpper();
        } else {
            text = describe(value);
        }
        break;
    case 'c': case 'C':
        text = number ? QString(QChar(char16_t(value.toUInt()))) : describe(value);
        break;
    default: // '@', 's', 'S', 'p'
        text = describe(value);
        // A precision cuts text, so "%.3s" of "abcdef" gives "abc"; "%@" ignores it.
        if (d.precision >= 0 && d.conversion != '@')
            text.truncate(d.precision);
        break;
    }
    // Width pads and never cuts. Zeros go in front of non-negative numbers only: "%05d" gives
    // "00042" for 42, but two spaces and "-42" for -42, as zeros would land before the sign.
    if (text.size() < d.width) {
        if (d.leftAlign)
            text = text.leftJustified(d.width, QLatin1Char(' '));
        else if (d.zeroPad && number && !text.startsWith(QLatin1Char('-')))
            text = text.rightJustified(d.width, QLatin1Char('0'));
        else
            text = text.rightJustified(d.width, QLatin1Char(' '));
    }
    return text;
}

} // namespace

namespace logging {

// `i` is the current character, `j` runs ahead over a directive and `next` is the index of the
// next unused argument. "%-6.2f" with 1.5 parses to left-aligned, width 6, precision 2 and gives
// "1.50" plus two spaces. Arguments left over are ignored.
QString format(const char *format, const QVariantList &arguments)
{
    if (!format)
        return {};
    const QString pattern = QString::fromUtf8(format);
    static const QString conversions = QStringLiteral("@diuoxXfFeEgGsScCp");
    static const QString lengths = QStringLiteral("hlLqjzt");
    QString out;
    qsizetype next = 0;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < n && pattern.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        Directive d;
        qsizetype j = i + 1;
        // Plus, space and "#" are accepted but change nothing in the output. As a space is a flag,
        // "100% done" holds the directive "% d"; a literal percent sign there needs "%%".
        for (; j < n && QStringLiteral("-+ 0#").contains(pattern.at(j)); ++j) {
            d.leftAlign |= pattern.at(j) == QLatin1Char('-');
            d.zeroPad |= pattern.at(j) == QLatin1Char('0');
        }
        // The cap keeps a long run of digits from overflowing the int or asking for a huge padded
        // text.
        for (; j < n && pattern.at(j).isDigit(); ++j)
            d.width = qMin(d.width * 10 + pattern.at(j).digitValue(), 1000);
        if (j < n && pattern.at(j) == QLatin1Char('.')) {
            d.precision = 0;
            for (++j; j < n && pattern.at(j).isDigit(); ++j)
                d.precision = qMin(d.precision * 10 + pattern.at(j).digitValue(), 100);
        }
        for (; j < n && lengths.contains(pattern.at(j)); ++j) {}
        // With no argument left, "%5d" is copied whole. For an unknown letter just the "%" is
        // copied and scanning goes on behind it, so in "%y %d" the "%d" still gets its argument.
        if (j >= n || !conversions.contains(pattern.at(j)) || next >= arguments.size()) {
            // Not a directive, or nothing left to put in it: keep the text as written.
            const qsizetype end = (j < n && conversions.contains(pattern.at(j))) ? j + 1 : i + 1;
            out += QStringView(pattern).mid(i, end - i);
            i = end - 1;
            continue;
        }
        d.conversion = char(pattern.at(j).unicode());
        out += render(d, arguments.at(next++));
        i = j;
    }
    return out;
}

} // namespace logging

// Case, "_", "-" and spaces are folded away first, so "API_Key" becomes "apikey". The first list
// matches anywhere in the name ("accesstoken"); the second must be the whole name, or "auth" would
// hide "author" and "key" would hide "monkey".
bool isSecretParameterName(const QString &name)
{
    QString folded = name.toLower();
    folded.remove(QLatin1Char('_'));
    folded.remove(QLatin1Char('-'));
    folded.remove(QLatin1Char(' '));
    static const QStringList &containing = *new QStringList{
        QStringLiteral("password"), QStringLiteral("passwd"), QStringLiteral("passphrase"),
        QStringLiteral("pwd"), QStringLiteral("secret"), QStringLiteral("token"),
        QStringLiteral("credential"), QStringLiteral("apikey"), QStringLiteral("clientcheck"),
        QStringLiteral("checkcode"), QStringLiteral("sessionid"), QStringLiteral("signature"),
        QStringLiteral("username"),
    };
    static const QStringList &exact = *new QStringList{
        QStringLiteral("pass"), QStringLiteral("pw"), QStringLiteral("key"),
        QStringLiteral("auth"), QStringLiteral("authorization"), QStringLiteral("session"),
        QStringLiteral("sig"), QStringLiteral("user"), QStringLiteral("login"),
    };
    if (exact.contains(folded))
        return true;
    for (const QString &part : containing) {
        if (folded.contains(part))
            return true;
    }
    return false;
}

QString redactUrl(const QUrl &url)
{
    if (!url.isValid())
        return scrubLogLine(url.toString());
    QUrl copy = url.adjusted(QUrl::RemoveUserInfo);
    if (copy.hasQuery()) {
        // Split in its encoded form, so a "%26" inside a value does not cut the pair in two. A
        // pair without "=" has no value to hide and is kept.
        QStringList pairs = copy.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        for (QString &pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString name = QUrl::fromPercentEncoding(pair.left(eq < 0 ? pair.size() : eq).toUtf8());
            if (eq >= 0 && isSecretParameterName(name))
                pair = pair.left(eq + 1) + hidden;
        }
        copy.setQuery(pairs.join(QLatin1Char('&')), QUrl::TolerantMode);
    }
    return copy.toString();
}

QString redactUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() ? redactUrl(parsed) : scrubLogLine(url);
}

QString redactParameters(const QVariantMap &parameters)
{
    return QLatin1Char('{') + parameters.keys().join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString scrubLogLine(const QString &line)
{
    // URLs first, so a password in the authority never meets the pair scrubber half-cut.
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = urlPattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(line).mid(last, m.capturedStart() - last);
        out += dropUserInfo(m.captured());
        last = m.capturedEnd();
    }
    out += QStringView(line).mid(last);
    return hideSecretPairs(out);
}

void setLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}

void setLogDiscarded(bool discarded)
{
    // Relaxed order is enough, as the flag guards no other data; a line already past the check in
    // logLine() may still be written.
    discardedLog.store(discarded, std::memory_order_relaxed);
}

void logLine(const QString &line)
{
    if (discardedLog.load(std::memory_order_relaxed))
        return;
    // Scrubbed before the lock is taken, so the regular expressions do not hold up other threads
    // that log.
    const QString scrubbed = scrubLogLine(line);
    std::lock_guard lock(sinkMutex);
    if (currentSink)
        currentSink(scrubbed);
    else
        writeToStderr(scrubbed);
}

} // namespace platform
