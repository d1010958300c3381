/*
 * Small helpers over Qt's hashing, key derivation and system random source; texts are hashed as
 * UTF-8, and none of the functions keeps state.
 */
#include "platform/foundation/Crypto.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUuid>
#include <cstring>
#include <vector>

namespace platform {

QString md5sum(const QByteArray &bytes)
{
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    // Upper-case pairs joined by dashes: bytes 10 and 255 would read "0A-FF". md5sumSimple() gives
    // lower case without dashes, so the two forms do not compare equal.
    return QString::fromLatin1(digest.toHex('-').toUpper());
}

QString md5sum(const QString &text)
{
    return md5sum(text.toUtf8());
}

QString md5sumSimple(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString generateUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray randomBytes(int count)
{
    if (count <= 0)
        return {};
    // Rounded up to whole 32-bit words: 5 bytes need (5 + 3) / 4 = 2 words, of which the first 5
    // bytes are copied.
    std::vector<quint32> words((size_t(count) + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(count, Qt::Uninitialized);
    std::memcpy(bytes.data(), words.data(), size_t(count));
    return bytes;
}

QByteArray pbkdf2Sha256(const QString &text, const QByteArray &salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, text.toUtf8(), salt, iterations, quint64(length));
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects differences from every byte without leaving early, so the time taken does not show
    // where the first mismatch is.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace platform
