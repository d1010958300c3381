/*
 * Converts between XML property lists and QVariant trees. Reading parses the bytes into a libxml2
 * document, then parseValue() walks it recursively, with parseDict() and parseArray() calling back
 * into it; the first error ends the walk. Writing runs the other way: normalize() reduces a value
 * to eight variant types, and Writer handles only those, so it must be given a normalised value.
 * The file and resource functions wrap the two in-memory conversions. The text forms that Writer
 * produces are ones the leaf parsers accept, so the two sides have to change together.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <cmath>
#include <mutex>
#include <limits>

namespace platform {

namespace {

Error malformed(const QString &what, long line)
{
    return Error(PropertyList::errorDomain, PropertyList::Malformed,
                 QStringLiteral("Malformed property list at line %1: %2").arg(line).arg(what));
}

// The path is the route to the value, such as "/items/0" for the first element of "items"; the
// root's path is empty and shown as "/".
Error unsupported(const QString &what, const QString &path)
{
    return Error(PropertyList::errorDomain, PropertyList::UnsupportedValue,
                 QStringLiteral("A property list cannot hold %1 (at \"%2\")")
                     .arg(what, path.isEmpty() ? QStringLiteral("/") : path));
}

QString nodeName(const xmlNode *node) { return QString::fromUtf8(reinterpret_cast<const char *>(node->name)); }
long lineOf(const xmlNode *node) { return xmlGetLineNo(node); }

// Indentation between elements arrives as blank text nodes. CDATA has another node type, so even a
// CDATA section of spaces counts as content.
bool isBlank(const xmlNode *node)
{
    return node->type == XML_TEXT_NODE && xmlIsBlankNode(node);
}

// The text of a leaf element. Entity references are refused rather than expanded: a property
// list never needs them, and expanding them is how hostile XML grows without bound.
Result<QString> textOf(const xmlNode *element)
{
    // Comments and CDATA sections split text into several nodes, so the pieces are joined: "a", a
    // comment, then "b" gives "ab". An element without children gives an empty string, not an
    // error.
    QString text;
    for (const xmlNode *child = element->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            text += QString::fromUtf8(reinterpret_cast<const char *>(child->content));
            break;
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            break;
        case XML_ENTITY_REF_NODE:
            return malformed(QStringLiteral("entity reference &%1; inside <%2> is not supported")
                                 .arg(nodeName(child), nodeName(element)),
                             lineOf(child));
        // A child element lands here, so markup inside a leaf is an error and is not flattened
        // into text.
        default:
            return malformed(QStringLiteral("unexpected <%1> inside <%2>").arg(nodeName(child), nodeName(element)),
                             lineOf(child));
        }
    }
    return text;
}

// Declared ahead because containers and values parse each other recursively.
Result<QVariant> parseValue(const xmlNode *element);

// The element children of a container, refusing stray text.
Result<QList<const xmlNode *>> elementChildren(const xmlNode *element)
{
    // These pointers are borrowed from the document, so the list is usable only while fromData()
    // keeps that document alive.
    QList<const xmlNode *> children;
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            children.append(child);
        else if (child->type == XML_COMMENT_NODE || child->type == XML_PI_NODE || isBlank(child))
            continue;
        else
            return malformed(QStringLiteral("unexpected content inside <%1>").arg(nodeName(element)), lineOf(child));
    }
    return children;
}

// Takes the element children two at a time, a key and then its value. With key "a", integer 1, key
// "b", the step at i = 0 stores "a"; at i = 2 the index 3 is past the list of three, so "b" is
// reported as having no value.
Result<QVariant> parseDict(const xmlNode *element)
{
    auto children = elementChildren(element);
    if (!children)
        return children.error();
    QVariantMap map;
    const auto &list = children.value();
    for (qsizetype i = 0; i < list.size(); i += 2) {
        const xmlNode *keyNode = list[i];
        if (nodeName(keyNode) != QLatin1String("key"))
            return malformed(QStringLiteral("expected <key> inside <dict>, found <%1>").arg(nodeName(keyNode)),
                             lineOf(keyNode));
        auto key = textOf(keyNode);
        if (!key)
            return key.error();
        if (i + 1 >= list.size())
            return malformed(QStringLiteral("key \"%1\" has no value").arg(key.value()), lineOf(keyNode));
        auto value = parseValue(list[i + 1]);
        if (!value)
            return value.error();
        // A repeated key replaces the earlier value, so the last one in the document wins.
        map.insert(key.value(), value.value());
    }
    return QVariant(map);
}

// Keeps document order. One bad element fails the whole array, and an array without elements gives
// an empty list.
Result<QVariant> parseArray(const xmlNode *element)
{
    auto children = elementChildren(element);
    if (!children)
        return children.error();
    QVariantList list;
    for (const xmlNode *child : children.value()) {
        auto value = parseValue(child);
        if (!value)
            return value.error();
        list.append(value.value());
    }
    return QVariant(list);
}

// Splits the text into sign, base prefix and digits, then range-checks the unsigned magnitude.
// "-0x10" gives a minus sign, base 16 and digits "10", so magnitude 16 and the result -16.
Result<QVariant> parseInteger(const QString &raw, long line)
{
    QString text = raw.trimmed();
    bool negative = text.startsWith(QLatin1Char('-'));
    QString digits = (negative || text.startsWith(QLatin1Char('+'))) ? text.mid(1) : text;
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    }
    bool ok = false;
    // A second sign, as in "+-5", or nothing left after the prefix, as in "0x", leaves `ok` false
    // and is reported below.
    const quint64 magnitude = digits.isEmpty() || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))
        ? 0 : digits.toULongLong(&ok, base);
    // The negative side reaches one further: magnitude 9223372036854775808 is accepted only with a
    // minus sign.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (!ok || magnitude > limit)
        return malformed(QStringLiteral("\"%1\" is not a 64-bit integer").arg(text), line);
    // Negating while still unsigned avoids signed overflow at the lowest value: 0 - 2^63 wraps to
    // 2^63, which converts to the qint64 minimum.
    const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return QVariant(value);
}

Result<QVariant> parseReal(const QString &raw, long line)
{
    const QString text = raw.trimmed().toLower();
    if (text == QLatin1String("nan"))
        return QVariant(std::numeric_limits<double>::quiet_NaN());
    if (text == QLatin1String("+infinity") || text == QLatin1String("infinity") || text == QLatin1String("inf")
        || text == QLatin1String("+inf"))
        return QVariant(std::numeric_limits<double>::infinity());
    if (text == QLatin1String("-infinity") || text == QLatin1String("-inf"))
        return QVariant(-std::numeric_limits<double>::infinity());
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return malformed(QStringLiteral("\"%1\" is not a real number").arg(raw.trimmed()), line);
    return QVariant(value);
}

Result<QVariant> parseDate(const QString &raw, long line)
{
    const QString text = raw.trimmed();
    // ISODateWithMs also accepts times without a fraction, so both forms from dateText() can be
    // read.
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return malformed(QStringLiteral("\"%1\" is not an ISO 8601 date").arg(text), line);
    if (date.timeSpec() == Qt::LocalTime) // no zone written: read as UTC, as the writer means it
        date = QDateTime(date.date(), date.time(), QTimeZone::utc()).toUTC();
    // An explicit offset is converted, not dropped: "2024-05-01T10:00:00+02:00" becomes 08:00 UTC.
    return QVariant(date.toUTC());
}

Result<QVariant> parseData(const QString &raw, long line)
{
    QByteArray compact = raw.toLatin1();
    // Base64 in property lists is often wrapped and indented, and the strict decoder below would
    // refuse that whitespace. "SGVs", a line break and "bG8=" join to "SGVsbG8=", which decodes to
    // "Hello".
    compact.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return malformed(QStringLiteral("<data> is not valid base64"), line);
    return QVariant(*decoded);
}

// Picks the parser by element name, case-sensitively. The line is taken here because the leaf
// parsers receive only text and could not tell where it came from.
Result<QVariant> parseValue(const xmlNode *element)
{
    const QString name = nodeName(element);
    const long line = lineOf(element);
    if (name == QLatin1String("dict"))
        return parseDict(element);
    if (name == QLatin1String("array"))
        return parseArray(element);
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        // Blank text and comments are tolerated inside a boolean; other text already fails in
        // elementChildren().
        auto children = elementChildren(element);
        if (!children)
            return children.error();
        if (!children.value().isEmpty())
            return malformed(QStringLiteral("<%1> must be empty").arg(name), line);
        return QVariant(name == QLatin1String("true"));
    }
    const bool isLeaf = name == QLatin1String("string") || name == QLatin1String("integer")
        || name == QLatin1String("real") || name == QLatin1String("date") || name == QLatin1String("data");
    if (!isLeaf)
        return malformed(QStringLiteral("unknown element <%1>").arg(name), line);
    auto text = textOf(element);
    if (!text)
        return text.error();
    if (name == QLatin1String("string"))
        return QVariant(text.value());
    if (name == QLatin1String("integer"))
        return parseInteger(text.value(), line);
    if (name == QLatin1String("real"))
        return parseReal(text.value(), line);
    if (name == QLatin1String("date"))
        return parseDate(text.value(), line);
    // The isLeaf test and the branches above leave only a data element here.
    return parseData(text.value(), line);
}

// XML 1.0 cannot carry most control characters, lone surrogates, U+FFFE or U+FFFF; a file
// holding them would be written but never read back.
bool isXmlText(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Tab, line feed and carriage return are the only characters below 0x20 let through.
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            // The low half is consumed together with its high half; otherwise the loop would meet
            // it next and refuse it as a lone surrogate. U+1F600, stored as D83D DE00, passes,
            // while DE00 alone fails.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Rebuilds the value from the eight types Writer handles, calling itself for members, and stops at
// the first one that cannot be held. The input is left unchanged. `path` grows by one step per
// level so that the error can say where the value sits.
Result<QVariant> normalize(const QVariant &value, const QString &path)
{
    if (!value.isValid())
        return unsupported(QStringLiteral("an absent value"), path);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    // These types all fit in qint64, so they need no range check, unlike the unsigned pair below.
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    // unsigned long is 32 or 64 bits wide depending on the platform, so it is checked like the
    // 64-bit type. 9223372036854775807 passes and 9223372036854775808 is refused, where a plain
    // cast would turn it negative.
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 unsignedValue = value.toULongLong();
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return unsupported(QStringLiteral("the integer %1, past the 64-bit signed range").arg(unsignedValue), path);
        return QVariant(qint64(unsignedValue));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString: {
        QString text = value.toString();
        if (!isXmlText(text))
            return unsupported(QStringLiteral("text with a control character or broken surrogate"), path);
        return QVariant(text);
    }
    case QMetaType::QByteArray:
        return QVariant(value.toByteArray());
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return unsupported(QStringLiteral("an invalid date"), path);
        return QVariant(date.toUTC());
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return unsupported(QStringLiteral("an invalid date"), path);
        // A date without a time becomes midnight UTC rather than local midnight, so the written
        // day does not shift: 2024-05-01 is stored as 2024-05-01T00:00:00Z.
        return QVariant(QDateTime(date, QTime(0, 0), QTimeZone::utc()).toUTC());
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        QVariantList out;
        out.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            auto item = normalize(items[i], path + QLatin1Char('/') + QString::number(i));
            if (!item)
                return item.error();
            out.append(item.value());
        }
        return QVariant(out);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash is copied into a map first, so both kinds share the loop below and the keys come
        // out sorted.
        const QVariantMap items = value.typeId() == QMetaType::QVariantMap
            ? value.toMap() : [&] {
                  QVariantMap sorted;
                  const QVariantHash hash = value.toHash();
                  for (auto it = hash.begin(); it != hash.end(); ++it)
                      sorted.insert(it.key(), it.value());
                  return sorted;
              }();
        QVariantMap out;
        for (auto it = items.begin(); it != items.end(); ++it) {
            const QString itemPath = path + QLatin1Char('/') + it.key();
            // Keys are written as element text as well, so they obey the same character rule as
            // strings.
            if (!isXmlText(it.key()))
                return unsupported(QStringLiteral("a key with a control character or broken surrogate"), itemPath);
            auto item = normalize(it.value(), itemPath);
            if (!item)
                return item.error();
            out.insert(it.key(), item.value());
        }
        return QVariant(out);
    }
    case QMetaType::Nullptr:
        return unsupported(QStringLiteral("a null value"), path);
    // Types without a case of their own are refused even if QVariant could convert them to a
    // string, so nothing is silently stored in another form.
    default:
        return unsupported(QStringLiteral("a value of type %1").arg(QString::fromLatin1(value.typeName())), path);
    }
}

// Writes the shortest digits that read back as the same double, so 0.1 stays "0.1". NaN and the
// infinities get fixed spellings that parseReal() recognises.
QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Milliseconds are written only when they are not zero: 10:00:05 gives "10:00:05Z" and a quarter
// second later gives "10:00:05.250Z". Without the fraction the second value would lose its 250 ms.
QString dateText(const QDateTime &date)
{
    const QDateTime utc = date.toUTC();
    return utc.toString(utc.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
}

// Turns one normalised value into property list text. It owns the libxml2 writer and the buffer
// that writer fills, which is why copying is disabled. Call write() first and use bytes() only if
// it returned true.
class Writer {
public:
    Writer()
    {
        m_buffer = xmlBufferCreate();
        m_writer = xmlNewTextWriterMemory(m_buffer, 0);
        xmlTextWriterSetIndent(m_writer, 1);
        xmlTextWriterSetIndentString(m_writer, BAD_CAST "\t");
    }
    ~Writer()
    {
        // The writer goes first because it still refers to the buffer and may flush into it while
        // being freed.
        if (m_writer)
            xmlFreeTextWriter(m_writer);
        xmlBufferFree(m_buffer);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // `value` is already normalised.
    bool write(const QVariant &value)
    {
        m_ok = true;
        writeValue(value);
        // Output may still sit inside the writer; without the flush, bytes() could return a
        // truncated body.
        check(xmlTextWriterFlush(m_writer));
        return m_ok;
    }

    // The prologue and the <plist> wrapper are fixed text, so the value sits unindented
    // inside it as other property list files have it.
    QByteArray bytes() const
    {
        QByteArray body(reinterpret_cast<const char *>(xmlBufferContent(m_buffer)), xmlBufferLength(m_buffer));
        // The closing tag of the wrapper must start on its own line, whether or not the writer
        // ended the body with a line break.
        if (!body.endsWith('\n'))
            body.append('\n');
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">\n")
            + body + QByteArrayLiteral("</plist>\n");
    }

private:
    // libxml2's writer functions return a negative number on failure. One failure keeps m_ok false
    // for the rest of the write, so the callers need not stop at each step.
    void check(int rc) { m_ok = m_ok && rc >= 0; }

    void element(const char *name, const QString &text)
    {
        // The temporary UTF-8 array lives until the end of this full expression, so the pointer
        // stays valid for the call. The writer escapes characters such as "&" in the text itself.
        check(xmlTextWriterWriteElement(m_writer, BAD_CAST name, BAD_CAST text.toUtf8().constData()));
    }

    void empty(const char *name)
    {
        // Ending an element right after starting it yields the self-closing form, used for
        // booleans and empty containers.
        check(xmlTextWriterStartElement(m_writer, BAD_CAST name));
        check(xmlTextWriterEndElement(m_writer));
    }

    void writeValue(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            empty(value.toBool() ? "true" : "false");
            break;
        case QMetaType::LongLong:
            element("integer", QString::number(value.toLongLong()));
            break;
        case QMetaType::Double:
            element("real", realText(value.toDouble()));
            break;
        case QMetaType::QString:
            element("string", value.toString());
            break;
        case QMetaType::QDateTime:
            element("date", dateText(value.toDateTime()));
            break;
        case QMetaType::QByteArray:
            element("data", QString::fromLatin1(value.toByteArray().toBase64()));
            break;
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            if (list.isEmpty()) {
                empty("array");
                break;
            }
            check(xmlTextWriterStartElement(m_writer, BAD_CAST "array"));
            for (const QVariant &item : list)
                writeValue(item);
            check(xmlTextWriterEndElement(m_writer));
            break;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            if (map.isEmpty()) {
                empty("dict");
                break;
            }
            check(xmlTextWriterStartElement(m_writer, BAD_CAST "dict"));
            // QVariantMap iterates in key order, so equal maps give the same text whatever order
            // their entries were added in.
            for (auto it = map.begin(); it != map.end(); ++it) {
                element("key", it.key());
                writeValue(it.value());
            }
            check(xmlTextWriterEndElement(m_writer));
            break;
        }
        default:
            // Reached only by a type normalize() does not produce. The write then fails as a whole
            // instead of leaving a value out, which inside a dict would strand its key.
            m_ok = false;
        }
    }

    xmlBufferPtr m_buffer = nullptr;
    xmlTextWriterPtr m_writer = nullptr;
    bool m_ok = true;
};

void initLibxml()
{
    static std::once_flag once;
    // call_once makes threads that arrive together wait until the first has finished the set-up.
    std::call_once(once, [] { xmlInitParser(); });
}

// Property lists declare no entities; one that does is refused before the entity can be used,
// so a crafted file cannot expand to gigabytes of text.
void refuseEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
{
    // The SAX context is the parser itself, and its _private field points to the flag in
    // fromData().
    auto *parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool *>(parser->_private) = true;
    // Stopping alone would look like an ordinary syntax error; the flag set above lets fromData()
    // tell the two apart.
    xmlStopParser(parser);
}

} // namespace

Result<QVariant> PropertyList::normalized(const QVariant &value) { return normalize(value, QString()); }

Result<QVariant> PropertyList::fromData(const QByteArray &xml)
{
    initLibxml();
    if (xml.trimmed().isEmpty())
        return malformed(QStringLiteral("the document is empty"), 1);
    // libxml2 takes the length as an int, so a larger size would be cut by the cast below.
    if (xml.size() > std::numeric_limits<int>::max())
        return malformed(QStringLiteral("the document is too large"), 0);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return Error(errorDomain, Malformed, QStringLiteral("Out of memory reading a property list"));
    // No network, no external DTD, no entity substitution; errors are collected, not printed.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The flag and the hook must be in place before parsing starts, since the hook runs during the
    // read. The flag is a local, so the parser must not be used after this function returns.
    bool declaresEntity = false;
    context->_private = &declaresEntity;
    context->sax->entityDecl = &refuseEntityDeclaration;
    xmlDocPtr doc = xmlCtxtReadMemory(context, xml.constData(), int(xml.size()), nullptr, nullptr, options);
    // Tested before `doc`, so the refusal is reported for what it is whether or not a partial
    // document came back.
    if (declaresEntity) {
        xmlFreeParserCtxt(context);
        if (doc)
            xmlFreeDoc(doc);
        return malformed(QStringLiteral("entity declarations are not accepted"), 1);
    }
    if (!doc) {
        // The error record belongs to the parser context, so its message and line are copied out
        // before the context is freed.
        const xmlError *error = xmlCtxtGetLastError(context);
        const QString message = error && error->message
            ? QString::fromUtf8(error->message).trimmed() : QStringLiteral("not well-formed XML");
        const long line = error ? error->line : 0;
        xmlFreeParserCtxt(context);
        return malformed(message, line);
    }
    xmlFreeParserCtxt(context);
    // The document outlives its parser context and is freed on every return below. The results
    // hold converted copies, not pointers into it.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> guard(doc, xmlFreeDoc);

    const xmlNode *root = xmlDocGetRootElement(doc);
    if (!root)
        return malformed(QStringLiteral("no root element"), 1);
    // A bare value such as a dict at the root is accepted without the plist wrapper.
    if (nodeName(root) != QLatin1String("plist"))
        return parseValue(root);
    auto children = elementChildren(root);
    if (!children)
        return children.error();
    if (children.value().size() != 1)
        return malformed(QStringLiteral("<plist> must hold exactly one value, it holds %1").arg(children.value().size()),
                         lineOf(root));
    return parseValue(children.value().first());
}

Result<QVariant> PropertyList::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error(errorDomain, FileUnreadable,
                     QStringLiteral("Cannot read the property list %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got even after a failure, so the error state is checked
    // separately; otherwise a partial read could pass for a malformed file.
    if (file.error() != QFileDevice::NoError)
        return Error(errorDomain, FileUnreadable,
                     QStringLiteral("Cannot read the property list %1: %2").arg(path, file.errorString()));
    auto result = fromData(bytes);
    // Keeps the original code and adds only the path. SettingsStore relies on the code to tell an
    // unreadable file from a damaged one.
    if (!result)
        return Error(errorDomain, result.error().code(),
                     result.error().localizedDescription() + QStringLiteral(" (in %1)").arg(path));
    return result;
}

Result<QVariant> PropertyList::readResource(const QString &name)
{
    // A name that already ends in ".plist" is passed without a type, so the extension is not asked
    // for twice.
    const bool typed = name.endsWith(QLatin1String(".plist"));
    const QString path = Bundle::pathForResource(name, typed ? QString() : QStringLiteral("plist"));
    if (path.isEmpty())
        return Error(errorDomain, FileUnreadable,
                     QStringLiteral("There is no property list resource \"%1\"").arg(name));
    return readFile(path);
}

Result<QByteArray> PropertyList::toData(const QVariant &value)
{
    // Normalising comes first because Writer fails on types such as int or QStringList, which are
    // valid input here.
    auto tree = normalized(value);
    if (!tree)
        return tree.error();
    initLibxml();
    Writer writer;
    if (!writer.write(tree.value()))
        return Error(errorDomain, UnsupportedValue, QStringLiteral("The property list could not be written"));
    return writer.bytes();
}

Status PropertyList::writeFile(const QVariant &value, const QString &path)
{
    // The whole text is built before the file is opened, so a value that cannot be stored leaves
    // the existing file untouched.
    auto data = toData(value);
    if (!data)
        return data.error();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If an earlier
    // step fails, commit() is not reached and the old content stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(data.value()) != data.value().size() || !file.commit())
        return Error(errorDomain, FileUnwritable,
                     QStringLiteral("Cannot write the property list %1: %2").arg(path, file.errorString()));
    return Status::success();
}

} // namespace platform
