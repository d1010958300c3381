/*
 * Builds the error value, prints it for logs and compares it in full.
 */
#include "platform/foundation/Error.h"

namespace platform {

Error::Error(QString domain, qint64 code, QString description, QString recoverySuggestion,
             QVariantMap userInfo)
    : m_domain(std::move(domain)), m_code(code), m_description(std::move(description)),
      m_recoverySuggestion(std::move(recoverySuggestion)), m_userInfo(std::move(userInfo))
{
}

QString Error::toString() const
{
    return QStringLiteral("%1(%2): %3").arg(m_domain).arg(m_code).arg(m_description);
}

// Stricter than is(): two errors with the same domain and code still differ when their
// description, recovery suggestion or user info differs.
bool Error::operator==(const Error &other) const
{
    return m_domain == other.m_domain && m_code == other.m_code
        && m_description == other.m_description
        && m_recoverySuggestion == other.m_recoverySuggestion && m_userInfo == other.m_userInfo;
}

} // namespace platform
