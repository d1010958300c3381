#pragma once

#include <QString>

// Addresses the adding screens open: configuration values (resources/ServiceConfiguration.plist),
// each overridable by an environment variable.
namespace AddingConfiguration {
inline const char *imdbStartVariable = "FILVANO_IMDB_START_URL";
inline const char *reportMissingHelpVariable = "FILVANO_REPORT_MISSING_HELP_URL";

// IMDb's home page, where the IMDb id browser starts.
QString imdbStartURLString();
// The maker's page on the differences of disc titles, movies and TV series, in the interface
// language.
QString reportMissingHelpURLString();
} // namespace AddingConfiguration
