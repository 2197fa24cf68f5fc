/*
 * Opens a disc image file with libisofs, imports one of its directory trees and copies every
 * node's path and permissions, each file's bytes and each folder's name into an IsoImageContents
 * keyed by disc path. Read sets up the data source, read options and image, imports, then hands
 * the root to Walk, which recurses through folders and calls ReadStream for regular files. The
 * first failure stops the walk and leaves a message in the result's error field. Once the source
 * has opened, the features, image, options and source are released on every path.
 */
#include "IsoImageReader.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <vector>

namespace {

// Appends the stream to contents in 64 KiB chunks until iso_stream_read returns 0 at end of stream
// or a negative error. It returns true only in the first case, so a read error yields false even
// though part of the data was appended.
bool ReadStream(IsoStream* stream, std::string& contents) {
    if (iso_stream_open(stream) < 0)
        return false;
    std::vector<char> buffer(64 * 1024);
    int count = 0;
    while ((count = iso_stream_read(stream, buffer.data(), buffer.size())) > 0)
        contents.append(buffer.data(), count);
    iso_stream_close(stream);
    return count == 0;
}

// Builds each child's path as path + "/" + name, so the root, passed as "", yields "/photo.jpg"
// and its folder "f" yields "/f/photo.jpg". ok in the loop condition stops at the first child that
// fails, and the iterator is freed either way.
bool Walk(IsoDir* dir, const std::string& path, IsoImageContents& contents) {
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(dir, &iter) < 0)
        return false;
    bool ok = true;
    IsoNode* node = nullptr;
    while (ok && iso_dir_iter_next(iter, &node) == 1) {
        const std::string child = path + "/" + iso_node_get_name(node);
        // Permissions are recorded for folders and other nodes too, not only files.
        contents.modes[child] = iso_node_get_permissions(node);
        if (ISO_NODE_IS_DIR(node)) {
            contents.folders[child] = true;
            ok = Walk(reinterpret_cast<IsoDir*>(node), child, contents);
        } else if (ISO_NODE_IS_FILE(node)) {
            ok = ReadStream(iso_file_get_stream(reinterpret_cast<IsoFile*>(node)), contents.files[child]);
        } else {
            // Nodes that are neither folder nor regular file get this marker instead of contents,
            // so a test still sees them listed.
            contents.files[child] = "<not a file>";
        }
    }
    iso_dir_iter_free(iter);
    return ok;
}

} // namespace

IsoImageContents IsoImageReader::Read(const std::string& imagePath, Tree tree) {
    IsoImageContents contents;
    IsoDataSource* source = nullptr;
    IsoReadOpts* opts = nullptr;
    IsoImage* image = nullptr;
    IsoReadImageFeatures* features = nullptr;
    if (iso_data_source_new_from_file(imagePath.c_str(), &source) < 0) {
        contents.error = "cannot open " + imagePath;
        return contents;
    }
    iso_read_opts_new(&opts, 0);
    // With Rock Ridge switched off and Joliet preferred, the names come from the Joliet tree
    // instead of the Rock Ridge one.
    if (tree == Tree::Joliet) {
        iso_read_opts_set_no_rockridge(opts, 1);
        iso_read_opts_set_preferjoliet(opts, 1);
    }
    iso_image_new("", &image);
    const int imported = iso_image_import(image, source, opts, &features);
    if (imported < 0) {
        contents.error = iso_error_to_msg(imported);
    } else {
        contents.hasJoliet = iso_read_image_features_has_joliet(features);
        contents.hasRockRidge = iso_read_image_features_has_rockridge(features);
        const char* volumeId = iso_image_get_volume_id(image);
        contents.volumeId = volumeId ? volumeId : "";
        // read stays false when the import fails, and error then holds the libisofs message.
        contents.read = Walk(iso_image_get_root(image), "", contents);
        if (!contents.read)
            contents.error = "a file could not be read";
    }
    if (features)
        iso_read_image_features_destroy(features);
    iso_image_unref(image);
    iso_read_opts_free(opts);
    iso_data_source_unref(source);
    return contents;
}
