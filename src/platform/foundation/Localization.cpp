/*
 * Turns a key into display text by searching the string tables of the preferred language, then of
 * its less specific forms and of English, and gives back the key itself when none has it.
 * chainFor() builds the ordered list of tables for a lookup, reading files not seen before through
 * loadTable() and StringsParser. Tables and chains are cached until resetLocalizationCache() as
 * immutable shared objects, so a search needs no lock. withArguments() stands apart and fills
 * placeholders in a text already looked up.
 */
#include "platform/foundation/Localization.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <memory>
#include <mutex>

namespace platform {

namespace {

using Table = QHash<QString, QString>;

const QString baseLanguage = QStringLiteral("en");

// Guards the override and both caches. It is not recursive, so it is released before files are
// read, messages logged or the system language asked for.
std::mutex localizationMutex;
QString languageOverride;
// Keyed by file path; a missing or broken file is cached as an empty table so it is read once.
QHash<QString, std::shared_ptr<const Table>> tableCache;

// Reads entries of the form "key" = "value"; in one pass, with m_pos as the cursor. The first
// error ends the parse and no partial table is returned, so one bad entry costs the whole file. A
// key given twice keeps its last value.
class StringsParser {
public:
    explicit StringsParser(const QString &text) : m_text(text) {}

    Result<Table> parse()
    {
        Table table;
        for (;;) {
            if (!skipSpaceAndComments())
                return failure(QStringLiteral("unterminated comment"));
            if (atEnd())
                return table;
            QString key;
            if (!readToken(key))
                return failure(m_tokenError.isEmpty() ? QStringLiteral("expected a quoted key") : m_tokenError);
            if (!skipSpaceAndComments())
                return failure(QStringLiteral("unterminated comment"));
            QString value;
            if (peek() == QLatin1Char(';')) {
                value = key; // `"key";` stands for a key translated to itself
            } else {
                if (peek() != QLatin1Char('='))
                    return failure(QStringLiteral("expected '='"));
                ++m_pos;
                if (!skipSpaceAndComments())
                    return failure(QStringLiteral("unterminated comment"));
                if (!readToken(value))
                    return failure(m_tokenError.isEmpty() ? QStringLiteral("expected a quoted value") : m_tokenError);
                if (!skipSpaceAndComments())
                    return failure(QStringLiteral("unterminated comment"));
            }
            if (peek() != QLatin1Char(';'))
                return failure(QStringLiteral("expected ';'"));
            ++m_pos;
            table.insert(key, value);
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a null QChar, which matches none of the expected characters, so
    // truncated text ends in an ordinary parse error.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    Error failure(const QString &what) const
    {
        // Counts the line breaks before m_pos. An unterminated comment leaves m_pos where it
        // opens, so that line is the one reported.
        const qsizetype line = m_text.left(m_pos).count(QLatin1Char('\n')) + 1;
        return Error(QStringLiteral("Localization"), 1,
                     QStringLiteral("line %1: %2").arg(line).arg(what));
    }

    // False only for a block comment that never ends.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace()) {
                ++m_pos;
            } else if (m_text.mid(m_pos, 2) == QLatin1String("/*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                if (end < 0)
                    return false;
                m_pos = end + 2;
            } else if (m_text.mid(m_pos, 2) == QLatin1String("//")) {
                const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
                m_pos = end < 0 ? m_text.size() : end + 1;
            } else {
                return true;
            }
        }
        return true;
    }

    static bool isBareChar(QChar c)
    {
        // A slash counts as a bare character, so "a//b" is one token and a comment after an
        // unquoted word needs a space before it.
        return c.isLetterOrNumber() || QStringLiteral("_$+/:.-").contains(c);
    }

    bool readToken(QString &out)
    {
        if (peek() == QLatin1Char('"')) {
            // A failure points at the line where the quoted text began.
            const qsizetype start = m_pos;
            if (readQuoted(out))
                return true;
            m_pos = start;
            return false;
        }
        const qsizetype start = m_pos;
        while (!atEnd() && isBareChar(m_text.at(m_pos)))
            ++m_pos;
        out = m_text.mid(start, m_pos - start);
        return m_pos > start;
    }

    // Appends to out, so callers pass an empty string. On success m_pos is just past the closing
    // quote.
    bool readQuoted(QString &out)
    {
        ++m_pos; // opening quote
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return true;
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (atEnd())
                break;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case 'n': out.append(QLatin1Char('\n')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case 'U':
            case 'u': {
                bool ok = false;
                const ushort unit = m_text.mid(m_pos, 4).toUShort(&ok, 16);
                // The four characters after the U are read as hexadecimal, so "\U0041" gives "A".
                // The length test catches text that ends early, where fewer digits would still
                // convert and m_pos would run past the end.
                if (!ok || m_text.mid(m_pos, 4).size() != 4) {
                    m_tokenError = QStringLiteral("bad \\U escape");
                    return false;
                }
                out.append(QChar(unit)); // surrogate pairs arrive as two escapes
                m_pos += 4;
                break;
            }
            default: out.append(e); break; // \" \\ \' and anything else stand for themselves
            }
        }
        m_tokenError = QStringLiteral("unterminated quoted text");
        return false;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_tokenError;
};

// Failures give an empty table and never null, because chainFor() takes null to mean a path not
// loaded yet. A missing file is not logged, as many candidates have none; an unreadable or
// malformed one is.
std::shared_ptr<const Table> loadTable(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::make_shared<const Table>();
    if (!file.open(QIODevice::ReadOnly)) {
        logLine(QStringLiteral("Cannot read string table %1: %2").arg(path, file.errorString()));
        return std::make_shared<const Table>();
    }
    const QByteArray data = file.readAll();
    // Tables are UTF-8; a UTF-16 file with a byte-order mark is read too.
    QStringDecoder decoder(QStringDecoder::encodingForData(data).value_or(QStringConverter::Utf8),
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    // The decoder was told to keep the mark. The parser takes it for neither space nor a bare
    // character, so leaving it would fail the first entry.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Result<Table> parsed = parseStringsTable(text);
    if (!parsed) {
        logLine(QStringLiteral("Malformed string table %1: %2")
                    .arg(path, parsed.error().localizedDescription()));
        return std::make_shared<const Table>();
    }
    return std::make_shared<const Table>(std::move(parsed).value());
}

// The system's languages do not change while the program runs; asking is slow.
QString systemLanguage()
{
    static const QString language = [] {
        const QStringList languages = QLocale::system().uiLanguages();
        return languages.isEmpty() ? baseLanguage : languages.first();
    }();
    return language;
}

// "pt-BR" -> "pt-BR", "pt_BR", "pt", then the base language.
QStringList languageCandidates(const QString &language)
{
    QStringList candidates;
    QString tag = language;
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    // Drops the last part each round and offers both separators: "zh_Hant_TW" gives zh-Hant-TW,
    // zh_Hant_TW, zh-Hant, zh_Hant, zh and en. For "en-GB" the base language comes up twice, hence
    // the removal of duplicates.
    while (!tag.isEmpty()) {
        candidates << tag;
        if (tag.contains(QLatin1Char('-')))
            candidates << QString(tag).replace(QLatin1Char('-'), QLatin1Char('_'));
        const qsizetype dash = tag.lastIndexOf(QLatin1Char('-'));
        tag = dash < 0 ? QString() : tag.left(dash);
    }
    candidates << baseLanguage;
    candidates.removeDuplicates();
    return candidates;
}

} // namespace

Result<QHash<QString, QString>> parseStringsTable(const QString &text)
{
    return StringsParser(text).parse();
}

namespace {

// The tables a lookup searches, in order, for one language and table name.
using Chain = std::vector<std::shared_ptr<const Table>>;
// Keyed by language and table name; lists can ask for thousands of names per rebuild.
QHash<QString, std::shared_ptr<const Chain>> chainCache;

std::shared_ptr<const Chain> chainFor(const QString &language, const QString &table)
{
    const QString stringsDir = Bundle::resourceDirectory() + QStringLiteral("/strings/");
    // The line breaks keep the parts apart, so language "a" with table "bc" differs from "ab" with
    // "c". Having the directory in the key means another resource directory gets its own chain.
    const QString chainKey = stringsDir + QLatin1Char('\n') + language + QLatin1Char('\n') + table;
    {
        std::lock_guard lock(localizationMutex);
        if (const auto found = chainCache.constFind(chainKey); found != chainCache.constEnd())
            return *found;
    }
    auto chain = std::make_shared<Chain>();
    for (const QString &candidate : languageCandidates(language)) {
        // The language may come from setPreferredLanguage() and becomes a directory name here; a
        // candidate that is refused does not stop the others.
        if (!Paths::isSafePathComponent(candidate))
            continue;
        const QString path = stringsDir + candidate + QLatin1Char('/') + table + QStringLiteral(".strings");
        std::shared_ptr<const Table> strings;
        {
            std::lock_guard lock(localizationMutex);
            strings = tableCache.value(path);
        }
        if (!strings) {
            // Read outside the lock: a failure is logged, and a log sink may localize.
            strings = loadTable(path);
            std::lock_guard lock(localizationMutex);
            // Another thread may have loaded the same file meanwhile; the table stored first wins,
            // so chains share it.
            strings = *tableCache.insert(path, tableCache.value(path, strings));
        }
        // Empty tables stay cached but are left out of the chain, so lookups do not search them.
        if (!strings->isEmpty())
            chain->push_back(std::move(strings));
    }
    std::lock_guard lock(localizationMutex);
    return *chainCache.insert(chainKey, chainCache.value(chainKey, chain));
}

} // namespace

QString localized(const QString &key, const QString &table)
{
    if (!Paths::isSafePathComponent(table))
        return key;
    // The shared pointer keeps the chain and its tables alive even if resetLocalizationCache()
    // runs during the search.
    const std::shared_ptr<const Chain> chain = chainFor(preferredLanguage(), table);
    for (const std::shared_ptr<const Table> &strings : *chain) {
        const auto found = strings->constFind(key);
        if (found != strings->constEnd())
            return *found;
    }
    return key;
}

void setPreferredLanguage(const QString &language)
{
    std::lock_guard lock(localizationMutex);
    // No cache needs clearing, since chains are keyed by language. An empty string returns to the
    // system's language.
    languageOverride = language;
}

QString preferredLanguage()
{
    {
        std::lock_guard lock(localizationMutex);
        if (!languageOverride.isEmpty())
            return languageOverride;
    }
    return systemLanguage();
}

void resetLocalizationCache()
{
    std::lock_guard lock(localizationMutex);
    // Both must go together: chains hold their tables directly, so clearing this one alone would
    // leave lookups on the old text.
    tableCache.clear();
    chainCache.clear();
}

// Fills each "%@" from left to right. Surplus placeholders stay as they are and surplus arguments
// are ignored.
QString withArguments(QString format, const QStringList &arguments)
{
    qsizetype from = 0;
    for (const QString &argument : arguments) {
        const qsizetype at = format.indexOf(QStringLiteral("%@"), from);
        if (at < 0)
            break;
        format.replace(at, 2, argument);
        // The search resumes after the inserted text, so a "%@" inside an argument is not filled:
        // "%@ of %@" with "%@" and "9" gives "%@ of 9".
        from = at + argument.size();
    }
    return format;
}

} // namespace platform
