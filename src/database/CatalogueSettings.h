#pragma once

// The few settings the catalogue manager reads and writes itself, in one place.
class CatalogueSettings {
public:
    // "4KUltraHDAddedToDatabase": the one-time disc type insert has run on this installation.
    static bool ultraHDTypeAdded();
    static void setUltraHDTypeAdded();
    // Forgets the synchronisation time stamp and the last synchronisation date, so the next
    // synchronisation is a full one.
    static void clearSynchronisationStamps();
};
