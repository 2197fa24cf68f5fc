#pragma once

// What a backup writes: every photograph of the designated folder, or only those the backup history does not hold.
// The settings file keeps it as "1" and "2".
enum class BackupType { All = 1, OnlyNew = 2 };
