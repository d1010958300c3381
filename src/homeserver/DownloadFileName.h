#pragma once

#include <QString>
#include <optional>

// The name of a downloaded play option in the downloads folder: "<id>_<disc>_<number>.mp4",
// with ".download" appended while incomplete. Characters that would split the name, leave the
// folder or hide the file are percent-encoded; other names keep their plain form, so files
// stored before still match.
namespace download_file_name {

inline const QString partialSuffix = QStringLiteral(".download");

struct Parts {
    QString id;
    QString disc;
    qint64 playOption = 0;
    bool partial = false;
};

// None when a part is missing or the id is not a safe path component.
std::optional<QString> make(const QString &id, const QString &disc, qint64 playOption);
// None for names that are not three parts.
std::optional<Parts> parse(const QString &fileName);

QString encodePart(const QString &part);
QString decodePart(const QString &part);

} // namespace download_file_name
