/*
 * Carries out the shared mechanics of filling a record from a reply: finding nodes, reading
 * values, and writing them into a private copy of the record's data. Lookups go through nodes(),
 * which keeps the first evaluation error and answers empty from then on; requiredSection adds an
 * error for a section that is absent. Writes end in setContainerValue, which decides whether a key
 * is stored, cut or removed. finish closes the fill by giving the record the whole map, or the
 * error and no change.
 */
#include "service/MainXMLParserFillFrame.h"

#include "model/CollectionItem.h"
#include "platform/foundation/Log.h"

#include <QTextBoundaryFinder>

// The cap follows from the key's name by a case-sensitive substring test. So
// "parental_description" and "_notes" may hold 262144 UTF-16 units, and "title" 8192.
qsizetype MainXMLParserFillFrame::maxTextLength(const QString &key)
{
    return key.contains(QLatin1String("description")) || key.contains(QLatin1String("notes")) ? maxLongTextLength
                                                                                             : maxShortTextLength;
}

QString MainXMLParserFillFrame::cutAtCharacterBoundary(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    // The cut position may fall inside a character made of several units. If a surrogate pair
    // takes units 4 and 5 and the length is 5, position 5 is no boundary, so the finder steps back
    // to 4 and four units are kept.
    characters.setPosition(length);
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    // The finder can report a negative position when it finds no boundary, and left() with a
    // negative count would return the whole text, hence the floor of 0.
    return text.left(qMax<qsizetype>(0, characters.position()));
}

void MainXMLParserFillFrame::setContainerValue(QVariantMap &map, const QString &key,
                                               const QVariant &value)
{
    // Only these three cases count as empty. An empty text, a 0 or a false is a valid value and is
    // stored.
    const bool empty = !value.isValid()
                       || (value.typeId() == QMetaType::QVariantList && value.toList().isEmpty())
                       || (value.typeId() == QMetaType::QVariantMap && value.toMap().isEmpty());
    if (empty) {
        map.remove(key);
        return;
    }
    if (value.typeId() == QMetaType::QString) {
        const qsizetype cap = maxTextLength(key);
        // The cap applies to a text stored directly under its key. Texts inside lists are capped
        // when their entry is built, by the builders that call this same function with the entry's
        // own key.
        if (const QString text = value.toString(); text.size() > cap) {
            const QString cut = cutAtCharacterBoundary(text, cap);
            platform::logf("The service's %@ of %@ characters was cut to %@", key, QString::number(text.size()),
                           QString::number(cut.size()));
            map.insert(key, cut);
            return;
        }
    }
    map.insert(key, value);
}

QList<XMLNode> MainXMLParserFillFrame::nodes(const XMLNode &context, const QString &xpath)
{
    // Stopping here keeps the first error from being replaced by a later one. Callers that must
    // tell "no match" from "failed" have to ask failed(), because both give an empty list.
    if (failed())
        return {};
    auto result = context.nodesForXPath(xpath);
    if (!result) {
        m_error = result.error();
        return {};
    }
    return result.value();
}

XMLNode MainXMLParserFillFrame::lastNode(const XMLNode &context, const QString &xpath)
{
    const QList<XMLNode> found = nodes(context, xpath);
    return found.isEmpty() ? XMLNode() : found.constLast();
}

XMLNode MainXMLParserFillFrame::firstNode(const XMLNode &context, const QString &xpath)
{
    const QList<XMLNode> found = nodes(context, xpath);
    return found.isEmpty() ? XMLNode() : found.constFirst();
}

XMLNode MainXMLParserFillFrame::requiredSection(const XMLNode &context, const QString &xpath)
{
    XMLNode node = lastNode(context, xpath);
    // An evaluation error also gives a null node. Testing failed() keeps that error, which would
    // otherwise be overwritten by the less exact "section missing".
    if (node.isNull() && !failed())
        m_error = platform::Error(XMLNode::errorDomain, XMLNode::ReplySectionMissing,
                                  QStringLiteral("The reply has no %1 section.").arg(xpath));
    return node;
}

void MainXMLParserFillFrame::writeList(const QString &key, const XMLNode &context,
                                       const QString &path,
                                       const std::function<QVariant(const XMLNode &)> &entry)
{
    const QList<XMLNode> found = nodes(context, path);
    // A failed lookup leaves the key as it was, whereas a successful one with no matches goes on
    // and removes it.
    if (failed())
        return;
    writeList(key, found, entry);
}

void MainXMLParserFillFrame::writeList(const QString &key, const QList<XMLNode> &nodes,
                                       const std::function<QVariant(const XMLNode &)> &entry)
{
    // Needed for callers that looked up the nodes themselves: after a failure their list is empty,
    // and writing it would remove the key.
    if (failed())
        return;
    QVariantList list;
    list.reserve(nodes.size());
    for (const XMLNode &node : nodes) {
        QVariant value = entry(node);
        // Only an invalid value drops a node. An entry that is an empty map is still valid and is
        // kept.
        if (value.isValid())
            list.append(std::move(value));
    }
    set(key, list);
}

void MainXMLParserFillFrame::writeWithFallback(const QString &key, const QVariant &primary,
                                               const QVariant &fallback, QStringList &fellBack,
                                               bool fallBackOnMinusOne)
{
    set(key, primary);
    const bool minusOne = fallBackOnMinusOne && primary.isValid() && primary.toLongLong() == -1;
    // An absent key means that the primary value was invalid or empty. With the flag, a primary of
    // -1 and a fallback of 12 store 12 and list the key. If the fallback is invalid too, the key
    // is removed but still listed.
    if (!has(key) || minusOne) {
        fellBack.append(key);
        set(key, fallback);
    }
}

void MainXMLParserFillFrame::writeFallbackList(const QString &key, const QStringList &fellBack)
{
    set(key, fellBack.isEmpty() ? QVariant() : QVariant(fellBack.join(QLatin1Char(','))));
}

// Reads one table row. The bounds count only for Number and Decimal, and the text that stands for
// none only for Text.
QVariant MainXMLParserFillFrame::readField(const XMLNode &node, const Field &field)
{
    const QString path = QString::fromLatin1(field.path);
    switch (field.read) {
    case Read::Text:
        return field.nil ? node.stringForXPath(path, QString::fromLatin1(field.nil))
                         : node.stringForXPath(path);
    case Read::Number:
        return node.numberForXPath(path, field.min, field.max, false);
    case Read::Decimal:
        return node.numberForXPath(path, field.min, field.max, true);
    case Read::Date:
        return node.dateForXPath(path, false);
    case Read::BoolNum:
        return node.boolNumForXPath(path);
    }
    return {};
}

void MainXMLParserFillFrame::writeFields(const XMLNode &node, std::span<const Field> fields)
{
    // Rows are written in order, so if two rows had the same key the later one would win.
    for (const Field &field : fields)
        set(QString::fromLatin1(field.key), readField(node, field));
}

QVariant MainXMLParserFillFrame::nameEntry(const XMLNode &node)
{
    QVariantMap entry;
    // The path "." reads the text of the node itself, so the same builder serves any list whose
    // elements hold just a name.
    setContainerValue(entry, QStringLiteral("name"), node.stringForXPath(QStringLiteral(".")));
    return entry;
}

QVariant MainXMLParserFillFrame::nameInternalEntry(const XMLNode &node)
{
    QVariantMap entry;
    setContainerValue(entry, QStringLiteral("name_internal"),
                      node.stringForXPath(QStringLiteral(".")));
    return entry;
}

QVariant MainXMLParserFillFrame::personEntry(const XMLNode &node, const QString &namePath,
                                             const QString &rolePath)
{
    QVariantMap entry;
    setContainerValue(entry, QStringLiteral("name"), node.stringForXPath(namePath));
    setContainerValue(entry, QStringLiteral("type"),
                      node.numberForXPath(QStringLiteral("@Type"), 0, 10, false));
    setContainerValue(entry, QStringLiteral("role"), node.stringForXPath(rolePath));
    return entry;
}

QVariant MainXMLParserFillFrame::watchedEventEntry(const XMLNode &node)
{
    const QVariant date = node.localDateForXPath(QStringLiteral("@Date"), false);
    // An event without a readable date gives an invalid value, so writeList leaves it out of the
    // list.
    if (!date.isValid())
        return {};
    QVariantMap entry;
    setContainerValue(entry, QStringLiteral("name"), node.stringForXPath(QStringLiteral("@Name")));
    setContainerValue(entry, QStringLiteral("how"), node.stringForXPath(QStringLiteral("@How")));
    setContainerValue(entry, QStringLiteral("notes"), node.stringForXPath(QStringLiteral("@Notes")));
    setContainerValue(entry, QStringLiteral("before"), node.boolNumForXPath(QStringLiteral("@Before")));
    setContainerValue(entry, QStringLiteral("date"), date);
    return entry;
}

QString MainXMLParserFillFrame::coverKey(int size, bool front)
{
    static const char *const sizes[] = {"thumb", "bigthumb", "medium", "fullsize"};
    const QString side = front ? QStringLiteral("front") : QStringLiteral("back");
    // The size is clamped to the table's range: size 2 for the back gives "cover_back_medium", and
    // a size of 7 would give "cover_front_fullsize" for the front.
    return QStringLiteral("cover_") % side % QLatin1Char('_')
           % QLatin1String(sizes[qBound(0, size, 3)]);
}

void MainXMLParserFillFrame::writePoster(const XMLNode &poster)
{
    set(coverKey(0, true), poster.stringForXPath(QStringLiteral("@ThumbFile")));
    set(coverKey(1, true), poster.stringForXPath(QStringLiteral("@BigThumbFile")));
    set(coverKey(2, true), poster.stringForXPath(QStringLiteral("@MediumFile")));
    set(coverKey(3, true), poster.stringForXPath(QStringLiteral("@File")));
    set(QStringLiteral("_posterHash"), poster.stringForXPath(QStringLiteral("@Hash")));
}

void MainXMLParserFillFrame::writeFirstPoster(const XMLNode &context, const QString &sectionXPath, const QString &postersXPath)
{
    // Called only for the error it records when the section is absent; the node is not needed. A
    // section that is there but has no poster is not an error.
    requiredSection(context, sectionXPath);
    const XMLNode poster = firstNode(context, postersXPath % QStringLiteral("/Poster"));
    if (!failed())
        writePoster(poster);
}

platform::Status MainXMLParserFillFrame::finish(CollectionItem &item) const
{
    // The whole map is withheld on error, including what was written before the failure, so a
    // record is not left half filled.
    if (failed())
        return error();
    item.setData(m_data);
    return {};
}
