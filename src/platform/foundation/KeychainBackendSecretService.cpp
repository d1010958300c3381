/*
 * Turns each call into one QtKeychain job, which run() executes on a process-wide thread while the
 * caller blocks. Reading, writing and removing share that path and its text result, which matters
 * only for a read. The one state kept between calls is whether the store has ever answered, which
 * errorCodeFor() uses to decide what a vague failure means.
 */
#include "platform/foundation/KeychainBackendSecretService.h"

#include "platform/foundation/Keychain.h"

#include <QEventLoop>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace platform {

namespace {
// QtKeychain keeps process-wide state bound to the thread of its first job, so every job of the
// process runs on this one thread, which lives until the program ends.
class JobThread {
public:
    JobThread()
    {
        m_thread.setObjectName(QStringLiteral("keychain"));
        // The context has no parent, because an object with a parent cannot move to another
        // thread. Calls queued to it run in the event loop of m_thread.
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    ~JobThread()
    {
        // The thread must have finished before the context is deleted, so that no event can still
        // be on its way to it.
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    QObject *context() const { return m_context; }
    bool isCurrent() const { return QThread::currentThread() == &m_thread; }

private:
    QThread m_thread;
    QObject *m_context = nullptr;
};

JobThread &jobThread()
{
    static JobThread thread;
    return thread;
}
} // namespace

KeychainBackendSecretService::KeychainBackendSecretService() = default;

KeychainBackendSecretService::~KeychainBackendSecretService() = default;

qint64 KeychainBackendSecretService::errorCodeFor(int keychainError, bool storeAnsweredBefore)
{
    switch (keychainError) {
    case QKeychain::EntryNotFound:
        return Keychain::ItemNotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Keychain::Unavailable;
    case QKeychain::OtherError:
        // OtherError on the very first call gives Unavailable; the same error after a successful
        // read gives Failed.
        return storeAnsweredBefore ? Keychain::Failed : Keychain::Unavailable;
    default:
        return Keychain::Failed;
    }
}

Result<QString> KeychainBackendSecretService::run(Operation operation, const QString &service,
                                                  const QString &account, const QString &secret)
{
    // A blocking queued call from the job thread to itself would wait forever.
    Q_ASSERT(!jobThread().isCurrent());
    int jobError = QKeychain::NoError;
    QString jobMessage;
    QString readSecret;

    // Capturing locals by reference works because the blocking connection keeps this frame waiting
    // until the lambda has returned. The same wait lets the results be read afterwards without a
    // lock.
    QMetaObject::invokeMethod(jobThread().context(), [&] {
        QKeychain::Job *job = nullptr;
        switch (operation) {
        case Operation::Read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Operation::Write: {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setTextData(secret);
            job = write;
            break;
        }
        case Operation::Remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        // A job deletes itself after finishing by default, but its error and text are still read
        // below, so it is owned here until the delete.
        job->setAutoDelete(false);
        job->setInsecureFallback(false); // its fallback is a plain file
        job->setKey(account);
        // A job can finish inside start() (no store at all); only wait when it has not.
        QEventLoop loop;
        // Calling quit() on a loop that is not yet running has no effect, so without this flag an
        // early signal would be lost and exec() would never return.
        bool finished = false;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        job->start();
        if (!finished)
            loop.exec();
        jobError = job->error();
        jobMessage = job->errorString();
        if (operation == Operation::Read && jobError == QKeychain::NoError)
            readSecret = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
        delete job;
    }, Qt::BlockingQueuedConnection);

    // EntryNotFound also proves that the store was reached. The flag is set before errorCodeFor()
    // gets it and is never cleared.
    if (jobError == QKeychain::NoError || jobError == QKeychain::EntryNotFound)
        m_answered = true;
    if (jobError == QKeychain::NoError)
        return readSecret;
    // Removing an absent item counts as success, as in the memory backend.
    if (operation == Operation::Remove && jobError == QKeychain::EntryNotFound)
        return QString();

    const qint64 code = errorCodeFor(jobError, m_answered);
    if (code == Keychain::ItemNotFound)
        return Error(Keychain::errorDomain, code,
                     QStringLiteral("No password is stored for \"%1\" in \"%2\"").arg(account, service));
    return Error(Keychain::errorDomain, code,
                 QStringLiteral("The secret store failed: %1").arg(jobMessage));
}

Result<QString> KeychainBackendSecretService::password(const QString &service, const QString &account)
{
    return run(Operation::Read, service, account);
}

Status KeychainBackendSecretService::setPassword(const QString &service, const QString &account,
                                                 const QString &secret)
{
    auto result = run(Operation::Write, service, account, secret);
    return result ? Status::success() : Status(result.error());
}

Status KeychainBackendSecretService::removePassword(const QString &service, const QString &account)
{
    auto result = run(Operation::Remove, service, account);
    return result ? Status::success() : Status(result.error());
}

} // namespace platform
