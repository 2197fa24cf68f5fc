/*
 * Walks a libisofs folder tree depth first, giving each regular file and its path to the caller.
 * Nodes that are neither folders nor files are skipped.
 */
#include "discread/IsoTreeFiles.h"

#include <stdint.h>
#define LIBISOFS_WITHOUT_LIBBURN 1

#include <libisofs/libisofs.h>

bool ForEachIsoFile(IsoDir* dir, const std::string& prefix,
                    const std::function<bool(const std::string& path, IsoFile* file)>& visit) {
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(dir, &iter) < 0)
        return false;
    bool going = true;
    IsoNode* node = nullptr;
    while (going && iso_dir_iter_next(iter, &node) == 1) {
        const std::string path = prefix + iso_node_get_name(node);
        if (ISO_NODE_IS_DIR(node))
            going = ForEachIsoFile(reinterpret_cast<IsoDir*>(node), path + "/", visit);
        else if (ISO_NODE_IS_FILE(node))
            going = visit(path, reinterpret_cast<IsoFile*>(node));
    }
    // The iterator is freed whether the walk finished or stopped.
    iso_dir_iter_free(iter);
    return going;
}
