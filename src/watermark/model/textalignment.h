#pragma once

// Used for both text alignments. Vertically taLeftJustify means top,
// taRightJustify bottom and taCenter centre.
enum TAlignment : int {
    taLeftJustify = 0,
    taRightJustify = 1,
    taCenter = 2,
};
