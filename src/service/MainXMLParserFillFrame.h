#pragma once

#include "platform/foundation/Error.h"
#include "xml/XMLNode.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <span>

// The working state of one fill: a copy of the record's data, every write through set-or-remove,
// and the first error met while locating a section or a list. Once an error is recorded every
// further lookup answers nothing, so a fill can run its steps in order and test once at the end.
class CollectionItem;

class MainXMLParserFillFrame {
public:
    static constexpr qint64 open = XMLNode::openBound;

    explicit MainXMLParserFillFrame(QVariantMap data) : m_data(std::move(data)) {}

    const QVariantMap &data() const { return m_data; }
    bool failed() const { return !m_error.isNull(); }
    const platform::Error &error() const { return m_error; }
    // The fill's answer: its error, or success once the record has taken the data.
    platform::Status finish(CollectionItem &item) const;

    // Set-or-remove: an invalid value, an empty list or an empty map removes the key. A text
    // longer than its key's cap is cut at a character boundary (and logged), so a runaway
    // field can never freeze the screens that show it.
    static void setContainerValue(QVariantMap &map, const QString &key, const QVariant &value);
    // Descriptions and notes; every other text is far shorter.
    static constexpr qsizetype maxLongTextLength = 256 * 1024;
    static constexpr qsizetype maxShortTextLength = 8 * 1024;
    static qsizetype maxTextLength(const QString &key);
    // The text cut to at most `length` UTF-16 units, never inside a character.
    static QString cutAtCharacterBoundary(const QString &text, qsizetype length);
    void set(const QString &key, const QVariant &value) { setContainerValue(m_data, key, value); }
    bool has(const QString &key) const { return m_data.contains(key); }

    // All nodes at xpath; an evaluation error is recorded and gives none.
    QList<XMLNode> nodes(const XMLNode &context, const QString &xpath);
    // The last node at xpath, or a null node.
    XMLNode lastNode(const XMLNode &context, const QString &xpath);
    XMLNode firstNode(const XMLNode &context, const QString &xpath);
    // A section the caller asked for: its absence is an error too, so a reply that lacks it never
    // wipes the record's fields.
    XMLNode requiredSection(const XMLNode &context, const QString &xpath);

    // One entry per node at path under context, in document order; an entry builder may answer
    // an invalid value to leave a node out. An empty list removes the key.
    void writeList(const QString &key, const XMLNode &context, const QString &path,
                   const std::function<QVariant(const XMLNode &)> &entry);
    void writeList(const QString &key, const QList<XMLNode> &nodes,
                   const std::function<QVariant(const XMLNode &)> &entry);

    // A field with a fallback layer: the primary value, and when that leaves the key absent
    // (or, with fallBackOnMinusOne, holds -1) the fallback value, the key then being listed.
    void writeWithFallback(const QString &key, const QVariant &primary, const QVariant &fallback,
                           QStringList &fellBack, bool fallBackOnMinusOne = false);
    void writeFallbackList(const QString &key, const QStringList &fellBack);

    // A field read by a table row: the data key, the path under the section and how its text
    // reads (bounds for numbers, the text that stands for none for text).
    enum class Read { Text, Number, Decimal, Date, BoolNum };
    struct Field {
        const char *key;
        const char *path;
        Read read = Read::Text;
        qint64 min = open;
        qint64 max = open;
        const char *nil = nullptr;
    };
    static QVariant readField(const XMLNode &node, const Field &field);
    // Every row of the table, set-or-remove, in the table's order.
    void writeFields(const XMLNode &node, std::span<const Field> fields);

    // Entry builders shared by the kinds.
    static QVariant nameEntry(const XMLNode &node);         // "name" = the node's text
    static QVariant nameInternalEntry(const XMLNode &node); // "name_internal" = the node's text
    static QVariant personEntry(const XMLNode &node, const QString &namePath,
                                const QString &rolePath);
    // Only events whose "@Date" reads as a local date give an entry.
    static QVariant watchedEventEntry(const XMLNode &node);

    // Movies and series keep their first poster under the front cover keys.
    void writePoster(const XMLNode &poster);
    // The first poster of the list at `postersXPath`, under the section at `sectionXPath`.
    void writeFirstPoster(const XMLNode &context, const QString &sectionXPath, const QString &postersXPath);

    // The data key of a cover URL: size 0 thumb, 1 bigthumb, 2 medium, 3 fullsize.
    static QString coverKey(int size, bool front);

private:
    QVariantMap m_data;
    platform::Error m_error;
};
