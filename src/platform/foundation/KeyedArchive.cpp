/*
 * Turns a QVariant tree into a byte string and back by walking it recursively. Encoder and Decoder
 * mirror each other tag for tag, so a change to the layout in one needs the same change in the
 * other. Encoder either completes or records what failed and where, and archive() then discards
 * the partial bytes. Decoder expects damaged input, and unarchive() accepts data only when the
 * header matches, one value can be read and nothing follows it.
 */
#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QtEndian>
#include <cstring>
#include <limits>
#include <optional>

namespace platform {

namespace {

// Layout: magic, version byte, one value. A value is a tag byte and its payload; numbers are
// big-endian, texts UTF-8 with a 32-bit length, containers a 32-bit count then their items.
const QByteArray magic = QByteArrayLiteral("FVKA");
// Any other number is refused on reading, so raising it makes earlier archives unreadable unless
// their layout is still handled.
constexpr quint8 formatVersion = 1;
// Deeper trees are refused so crafted input cannot exhaust the stack.
constexpr int maximumDepth = 256;

// These numbers are stored in the archives: a new kind of value needs a new number, and
// renumbering an old one changes what existing bytes mean. Booleans are complete in their tag, so
// archiving true gives six bytes: the four of the magic, then 1 and 3.
enum Tag : quint8 {
    TagAbsent = 0,
    TagNull = 1,
    TagFalse = 2,
    TagTrue = 3,
    TagInteger = 4,
    TagReal = 5,
    TagText = 6,
    TagDate = 7,
    TagInvalidDate = 8,
    TagData = 9,
    TagList = 10,
    TagMap = 11,
};

class Encoder {
public:
    QByteArray bytes;
    QString failure;

    void u8(quint8 value) { bytes.append(char(value)); }
    void u32(quint32 value)
    {
        char raw[4];
        qToBigEndian(value, raw);
        bytes.append(raw, 4);
    }
    void u64(quint64 value)
    {
        char raw[8];
        qToBigEndian(value, raw);
        bytes.append(raw, 8);
    }
    void blob(const QByteArray &data)
    {
        u32(quint32(data.size()));
        bytes.append(data);
    }

    // Writes one value and, for containers, calls itself for the items. The path grows by a slash
    // and a key or index at each level and serves only the error message: an unsupported second
    // item in the list under "a" is reported at "/a/1".
    bool value(const QVariant &v, const QString &path, int depth = 0)
    {
        // The root has depth 0, so values down to depth 256 pass and one at 257 fails.
        // Decoder::value() has the same limit, so a tree written here is not refused for its depth
        // when read.
        if (depth > maximumDepth)
            return fail(QStringLiteral("a tree nested too deeply"), path);
        if (!v.isValid()) {
            u8(TagAbsent);
            return true;
        }
        switch (v.typeId()) {
        case QMetaType::Nullptr:
            u8(TagNull);
            return true;
        case QMetaType::Bool:
            u8(v.toBool() ? TagTrue : TagFalse);
            return true;
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
            u8(TagInteger);
            // The sign survives the unsigned cast: -1 becomes eight 0xFF bytes, which the decoder
            // casts back to -1.
            u64(quint64(v.toLongLong()));
            return true;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Integers are read back as qint64, where 9223372036854775808 would turn negative; the
            // largest value accepted is 9223372036854775807.
            if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return fail(QStringLiteral("an unsigned integer past the 64-bit signed range"), path);
            u8(TagInteger);
            u64(v.toULongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double real = v.toDouble();
            quint64 bits;
            // Copying the bit pattern keeps the double exact, with no trip through text. A float
            // has been widened to double by now.
            std::memcpy(&bits, &real, sizeof bits);
            u8(TagReal);
            u64(bits);
            return true;
        }
        case QMetaType::QString:
            u8(TagText);
            blob(v.toString().toUtf8());
            return true;
        case QMetaType::QDateTime: {
            const QDateTime date = v.toDateTime();
            if (!date.isValid()) {
                u8(TagInvalidDate);
                return true;
            }
            u8(TagDate);
            u64(quint64(date.toMSecsSinceEpoch()));
            return true;
        }
        case QMetaType::QByteArray:
            u8(TagData);
            blob(v.toByteArray());
            return true;
        case QMetaType::QStringList:
        // A QStringList is written as a list of texts, so it comes back as a QVariantList.
        case QMetaType::QVariantList: {
            const QVariantList list = v.toList();
            u8(TagList);
            u32(quint32(list.size()));
            for (qsizetype i = 0; i < list.size(); ++i)
                if (!value(list[i], path + QLatin1Char('/') + QString::number(i), depth + 1))
                    return false;
            return true;
        }
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            // A hash is copied into a sorted map first, so equal content gives equal bytes
            // whatever the iteration order of the hash. It comes back as a QVariantMap.
            QVariantMap map;
            if (v.typeId() == QMetaType::QVariantMap) {
                map = v.toMap();
            } else {
                const QVariantHash hash = v.toHash();
                for (auto it = hash.begin(); it != hash.end(); ++it)
                    map.insert(it.key(), it.value());
            }
            u8(TagMap);
            u32(quint32(map.size()));
            for (auto it = map.begin(); it != map.end(); ++it) {
                blob(it.key().toUtf8());
                if (!value(it.value(), path + QLatin1Char('/') + it.key(), depth + 1))
                    return false;
            }
            return true;
        }
        default:
            return fail(QStringLiteral("a value of type %1").arg(QString::fromLatin1(v.typeName())), path);
        }
    }

private:
    bool fail(const QString &what, const QString &path)
    {
        failure = QStringLiteral("%1 at \"%2\"").arg(what, path.isEmpty() ? QStringLiteral("/") : path);
        return false;
    }
};

// Reads bounds-checked: every length and count is measured against the bytes left.
class Decoder {
public:
    explicit Decoder(const QByteArray &data) : m_data(data) {}

    qsizetype remaining() const { return m_data.size() - m_pos; }

    std::optional<quint8> u8()
    {
        if (remaining() < 1)
            return std::nullopt;
        return quint8(m_data[m_pos++]);
    }
    std::optional<quint32> u32()
    {
        if (remaining() < 4)
            return std::nullopt;
        const quint32 value = qFromBigEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return value;
    }
    std::optional<quint64> u64()
    {
        if (remaining() < 8)
            return std::nullopt;
        const quint64 value = qFromBigEndian<quint64>(m_data.constData() + m_pos);
        m_pos += 8;
        return value;
    }
    std::optional<QByteArray> blob()
    {
        auto size = u32();
        // Comparing with the bytes left, rather than adding the size to m_pos, rejects a huge
        // length before anything is computed from it.
        if (!size || *size > quint64(remaining()))
            return std::nullopt;
        QByteArray out = m_data.mid(m_pos, *size);
        m_pos += *size;
        return out;
    }
    std::optional<QString> text()
    {
        auto bytes = blob();
        if (!bytes)
            return std::nullopt;
        return QString::fromUtf8(*bytes);
    }

    // An empty optional means damaged input, while one holding an invalid QVariant is a TagAbsent
    // read successfully, so callers must test the optional and not the variant. After a failure
    // the position stays wherever reading stopped, so the decoder cannot be used further.
    std::optional<QVariant> value(int depth)
    {
        if (depth > maximumDepth)
            return std::nullopt;
        auto tag = u8();
        if (!tag)
            return std::nullopt;
        switch (*tag) {
        case TagAbsent:
            return QVariant();
        case TagNull:
            return QVariant::fromValue(nullptr);
        case TagFalse:
        case TagTrue:
            return QVariant(*tag == TagTrue);
        case TagInteger: {
            auto bits = u64();
            if (!bits)
                return std::nullopt;
            return QVariant(qint64(*bits));
        }
        case TagReal: {
            auto bits = u64();
            if (!bits)
                return std::nullopt;
            double real;
            std::memcpy(&real, &*bits, sizeof real);
            return QVariant(real);
        }
        case TagText: {
            auto t = text();
            if (!t)
                return std::nullopt;
            return QVariant(*t);
        }
        case TagDate: {
            auto ms = u64();
            if (!ms)
                return std::nullopt;
            return QVariant(QDateTime::fromMSecsSinceEpoch(qint64(*ms), Qt::UTC));
        }
        case TagInvalidDate:
            return QVariant(QDateTime());
        case TagData: {
            auto bytes = blob();
            if (!bytes)
                return std::nullopt;
            return QVariant(*bytes);
        }
        case TagList: {
            auto count = u32();
            // Every item takes at least one byte: a count past the rest is a lie.
            if (!count || *count > quint64(remaining()))
                return std::nullopt;
            QVariantList list;
            // The check above bounds this reservation by the size of the input, whatever the count
            // claims.
            list.reserve(*count);
            for (quint32 i = 0; i < *count; ++i) {
                auto item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                list.append(*item);
            }
            return QVariant(list);
        }
        case TagMap: {
            auto count = u32();
            // An entry takes at least five bytes, four for the length of its key and one for a
            // tag, so this test stops only gross lies; the reads in the loop catch the rest.
            if (!count || *count > quint64(remaining()))
                return std::nullopt;
            QVariantMap map;
            for (quint32 i = 0; i < *count; ++i) {
                auto key = text();
                if (!key)
                    return std::nullopt;
                auto item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                // A key that occurs twice keeps its last value.
                map.insert(*key, *item);
            }
            return QVariant(map);
        }
        // The length of an unknown tag's payload cannot be known, so there is no way to skip it
        // and go on.
        default:
            return std::nullopt;
        }
    }

private:
    // A reference, so the byte array must outlive the decoder; unarchive() keeps it in a named
    // local.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

Error unreadable(const QString &why)
{
    return Error(KeyedArchive::errorDomain, KeyedArchive::Unreadable,
                 QStringLiteral("The archived data could not be read: %1").arg(why));
}

} // namespace

QByteArray KeyedArchive::archive(const QVariant &tree)
{
    Encoder encoder;
    encoder.bytes = magic;
    encoder.u8(formatVersion);
    // The empty result lacks the magic, so unarchive() reports it as an error and does not mistake
    // it for an empty tree.
    if (!encoder.value(tree, QString())) {
        logLine(QStringLiteral("Cannot archive ") + encoder.failure);
        return {};
    }
    return encoder.bytes;
}

Result<QVariant> KeyedArchive::unarchive(const QByteArray &data)
{
    if (!data.startsWith(magic))
        return unreadable(QStringLiteral("it is not an archive"));
    const QByteArray body = data.mid(magic.size());
    Decoder decoder(body);
    auto version = decoder.u8();
    if (!version || *version != formatVersion)
        return unreadable(QStringLiteral("unknown archive version"));
    auto tree = decoder.value(0);
    if (!tree)
        return unreadable(QStringLiteral("it is truncated or damaged"));
    if (decoder.remaining() != 0)
        return unreadable(QStringLiteral("unexpected bytes after the archived value"));
    return *tree;
}

} // namespace platform
