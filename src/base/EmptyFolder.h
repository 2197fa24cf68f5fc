#pragma once

#include <string>

// Deletes everything inside `folder`, depth first, keeping a sub-folder named exactly "Thumbs" (with its
// contents) unless `keepNothing` is set. The folder itself stays. A symbolic link is removed itself, never what
// it points to. Failures are passed over; a folder that cannot be listed is left as it is.
void EmptyFolder(const std::string& folder, bool keepNothing);
