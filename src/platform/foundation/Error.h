#pragma once

#include <QString>
#include <QVariantMap>
#include <utility>
#include <variant>

namespace platform {

// An error as operations hand it to their callers: a domain, a code within it, and the texts
// an alert shows.
class Error {
public:
    Error() = default;
    Error(QString domain, qint64 code, QString description = {}, QString recoverySuggestion = {},
          QVariantMap userInfo = {});

    QString domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    QString localizedDescription() const { return m_description; }
    QString localizedRecoverySuggestion() const { return m_recoverySuggestion; }
    QVariantMap userInfo() const { return m_userInfo; }

    // A default-made error means "no error".
    bool isNull() const { return m_domain.isEmpty() && m_code == 0; }
    bool is(const QString &domain, qint64 code) const { return m_domain == domain && m_code == code; }

    // "domain(code): description" for log lines and test failures.
    QString toString() const;

    bool operator==(const Error &other) const;

private:
    QString m_domain;
    qint64 m_code = 0;
    QString m_description;
    QString m_recoverySuggestion;
    QVariantMap m_userInfo;
};

// A value or an error, never both.
template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const Error &error() const { return std::get<Error>(m_state); }

    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> m_state;
};

// Success or an error, for operations without a value.
class Status {
public:
    Status() = default;
    Status(Error error) : m_error(std::move(error)) {}
    static Status success() { return {}; }

    bool ok() const { return m_error.isNull(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return m_error; }

private:
    Error m_error;
};

} // namespace platform
