#pragma once

// The kind of medium a disc set is planned for: it decides which of the disc counts the plan replaces. Dual-layer
// DVDs are DVDs, single- and dual-layer Blu-ray discs (BD-R, BD-RE) Blu-ray discs: the capacity the set is planned
// by is always what the medium itself holds.
enum class MediumKind { Unknown = 0, Cd = 1, Dvd = 2, BluRay = 3 };
