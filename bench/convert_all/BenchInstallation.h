#pragma once

#include "catalogue/InstallationPaths.h"

#include <QString>

// The installation's files in a folder of the benchmark's own: a settings file naming the
// catalogue, and a credentials file (the embedded engine does not check the password).
InstallationPaths writeBenchInstallation(const QString &folder, const QString &databasePath);
