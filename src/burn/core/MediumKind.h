#pragma once

// The kind of medium a disc set is planned for: it decides which of the two disc counts the plan replaces.
enum class MediumKind { Unknown = 0, Cd = 1, Dvd = 2 };
