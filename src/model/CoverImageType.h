#pragma once

// Which stored file or which display form of a record's cover is meant.
enum class CoverImageType : int {
    Front = 1,        // stored front cover file
    Back = 2,         // stored back cover file
    SmallList = 3,    // small list row
    BigList = 4,      // big list row
    CoverFlow = 5,
    Wall = 6,
    Backdrop = 7,     // stored backdrop file
    DetailsFront = 8, // front box of the details screen
    DetailsBack = 9,  // back box of the details screen
};
