#include "database/CatalogueSchema.h"

#include "database/SqliteError.h"
#include "database/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <sqlite3.h>

namespace {
platform::Error schemaError(const QString &description)
{
    return platform::Error(QStringLiteral("DB"), -1, description);
}
} // namespace

platform::Status CatalogueSchema::createCatalogue(const QString &path, const QString &sqlText)
{
    if (QFileInfo::exists(path))
        return schemaError(QStringLiteral("catalogue already exists: ") + path);

    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = SqliteError::text(db, rc);
        sqlite3_close_v2(db);
        QFile::remove(path);
        return schemaError(message);
    }

    QString failure;
    {
        // One transaction for the whole script: many statements, one write to disk.
        Transaction transaction(db);
        if (!transaction.status().ok()) {
            failure = transaction.status().error().localizedDescription();
        } else {
            const QByteArray sql = sqlText.toUtf8();
            char *message = nullptr;
            rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
            if (rc != SQLITE_OK)
                failure = SqliteError::messageText(message, rc);
            sqlite3_free(message);
            if (failure.isEmpty())
                if (const platform::Status committed = transaction.commit(); !committed.ok())
                    failure = committed.error().localizedDescription();
        }
    }
    sqlite3_close_v2(db);
    if (!failure.isEmpty()) {
        QFile::remove(path);
        return schemaError(failure);
    }
    return platform::Status::success();
}

platform::Status CatalogueSchema::createCatalogueFromFile(const QString &path, const QString &sqlPath)
{
    QFile file(sqlPath);
    if (!file.open(QIODevice::ReadOnly))
        return schemaError(QStringLiteral("can't read ") + sqlPath + QStringLiteral(": ") + file.errorString());
    return createCatalogue(path, QString::fromUtf8(file.readAll()));
}

const QStringList &CatalogueSchema::openingIndexes()
{
    // The director sort reads the directors of title after title (TitleRowsReader): these hold
    // just them, name included, so that no credit row is visited. Names follow "sort", the
    // credit's place, which a save writes in the order it inserts the credits: the rowid order
    // the owner's index gave before. Credits without a place follow by name. "+type" as the
    // list's subqueries write it, so that they use these and, without them, the owner's index.
    static const QStringList texts = [] {
        QStringList list;
        for (const char *owner : {"disc", "movie", "serie"})
            list << QStringLiteral("CREATE INDEX IF NOT EXISTS persons_%1_directors ON persons (%1_item_id, sort, type, name) "
                                   "WHERE %1_item_id IS NOT NULL AND +type = 2")
                        .arg(QLatin1String(owner));
        return list;
    }();
    return texts;
}

bool CatalogueSchema::makeOpeningIndexes(sqlite3 *db)
{
    bool made = true;
    for (const QString &text : openingIndexes()) {
        char *message = nullptr;
        const int rc = sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            qWarning("Can't make an index of the catalogue: %s", qPrintable(SqliteError::messageText(message, rc)));
            made = false;
        }
        sqlite3_free(message);
    }
    return made;
}
