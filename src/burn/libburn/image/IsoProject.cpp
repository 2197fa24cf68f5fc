#include "burn/libburn/image/IsoProject.h"

#include "discread/DiscManifest.h"
#include "discread/IsoTreeFiles.h"
#include "burn/libburn/image/ManifestStream.h"
#include "burn/libburn/image/RecoverySource.h"
#include "burn/libburn/image/RecoveryTextStream.h"
#include "burn/libburn/image/SourceFileStream.h"
#include "recovery/RecoveryText.h"

// The ISO library's header wants the fixed-width integer types declared before it, and shows its copy of the
// byte stream's layout only to a translation unit that does not include the drive library's header.
#include <stdint.h>
#define LIBISOFS_WITHOUT_LIBBURN 1

#include <libisofs/libisofs.h>

#include <cerrno>
#include <cstring>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Tail of 150 blocks (300 KiB) after the file system: the last blocks of a CD written track-at-once cannot always
// be read back, so nothing of the file system may lie there.
constexpr uint32_t kTailBlocks = 150;
constexpr size_t kPrimaryLabelBytes = 32;

// Folder names of a path on the disc: "/" and "\" both separate, empty names are skipped. False when the path
// names "." or "..".
bool SplitDiscPath(const std::string& path, std::vector<std::string>& components) {
    std::string part;
    auto flush = [&]() {
        if (part == "." || part == "..")
            return false;
        if (!part.empty())
            components.push_back(part);
        part.clear();
        return true;
    };
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!flush())
                return false;
        } else {
            part += c;
        }
    }
    return flush();
}

bool ValidName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.size() <= 255 &&
           name.find('\0') == std::string::npos;
}

// The patterns of AddDir's file mask: separated by ";", blanks around them dropped. Empty when the mask takes
// every file ("*.*", "*" or nothing).
std::vector<std::string> MaskPatterns(const std::string& mask) {
    std::vector<std::string> patterns;
    std::string part;
    for (std::size_t i = 0; i <= mask.size(); ++i) {
        if (i < mask.size() && mask[i] != ';') {
            part += mask[i];
            continue;
        }
        const auto first = part.find_first_not_of(' ');
        if (first != std::string::npos) {
            const std::string pattern = part.substr(first, part.find_last_not_of(' ') - first + 1);
            if (pattern == "*.*" || pattern == "*")
                return {};
            patterns.push_back(pattern);
        }
        part.clear();
    }
    return patterns;
}

// Matching is without regard to case, as on the systems the masks come from.
bool MatchesMask(const std::vector<std::string>& patterns, const std::string& name) {
    return patterns.empty() || std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
               return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
           });
}

// The label cut to what the primary volume descriptor holds, never inside a UTF-8 character.
std::string PrimaryLabel(const std::string& label) {
    if (label.size() <= kPrimaryLabelBytes)
        return label;
    std::size_t end = kPrimaryLabelBytes;
    while (end > 0 && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80)
        --end;
    return label.substr(0, end);
}

int AddResult(int isoResult) {
    if (isoResult >= 0)
        return RecordingLibrary::kOk;
    switch (static_cast<unsigned int>(isoResult)) {
    case ISO_NODE_NAME_NOT_UNIQUE:
        return RecordingLibrary::kNameInUse;
    case ISO_RR_NAME_TOO_LONG:
    case ISO_WRONG_ARG_VALUE:
        return RecordingLibrary::kBadDiscPath;
    case ISO_FILE_DOESNT_EXIST:
    case ISO_FILE_ACCESS_DENIED:
    case ISO_FILE_BAD_PATH:
    case ISO_FILE_ERROR:
        return RecordingLibrary::kSourceMissing;
    default:
        return RecordingLibrary::kImageFailed;
    }
}

} // namespace

IsoProject::IsoProject() {
    Clear();
}

IsoProject::~IsoProject() {
    if (image_)
        iso_image_unref(image_);
}

void IsoProject::SetOptions(const ProjectOptions& options) {
    options_ = options;
    ++generation_;
}

int IsoProject::Clear() {
    if (image_)
        iso_image_unref(image_);
    image_ = nullptr;
    ++generation_;
    if (iso_image_new("", &image_) < 0 || !image_) {
        image_ = nullptr;
        return RecordingLibrary::kImageFailed;
    }
    // A symbolic link on the computer puts what it points to on the disc: Windows cannot follow links on a disc.
    iso_tree_set_follow_symlinks(image_, 1);
    // A name too long for the disc is refused rather than cut.
    iso_image_set_truncate_mode(image_, 0, 255);
    return RecordingLibrary::kOk;
}

int IsoProject::FindOrMakeDir(const std::vector<std::string>& components, Iso_Dir*& dir) {
    dir = iso_image_get_root(image_);
    for (const std::string& name : components) {
        if (!ValidName(name))
            return RecordingLibrary::kBadDiscPath;
        IsoNode* node = nullptr;
        if (iso_image_dir_get_node(image_, dir, name.c_str(), &node, 0) == 1) {
            if (!ISO_NODE_IS_DIR(node))
                return RecordingLibrary::kNameInUse;
            dir = reinterpret_cast<IsoDir*>(node);
            continue;
        }
        IsoDir* made = nullptr;
        const int result = iso_image_add_new_dir(image_, dir, name.c_str(), &made);
        if (result < 0)
            return AddResult(result);
        ++generation_;
        dir = made;
    }
    return RecordingLibrary::kOk;
}

int IsoProject::CreateDir(const std::string& name, const std::string& parentPath) {
    if (!image_)
        return RecordingLibrary::kImageFailed;
    std::vector<std::string> components;
    if (!SplitDiscPath(parentPath, components))
        return RecordingLibrary::kBadDiscPath;
    const std::size_t parents = components.size();
    if (!SplitDiscPath(name, components) || components.size() == parents)
        return RecordingLibrary::kBadDiscPath;
    Iso_Dir* dir = nullptr;
    return FindOrMakeDir(components, dir);
}

int IsoProject::AddFile(const AddFileParams& params) {
    if (!image_)
        return RecordingLibrary::kImageFailed;
    std::error_code ec;
    if (!fs::is_regular_file(params.sourceFile, ec) || access(params.sourceFile.c_str(), R_OK) != 0)
        return RecordingLibrary::kSourceMissing;
    const std::string name =
        params.discName.empty() ? fs::path(params.sourceFile).filename().string() : params.discName;
    std::vector<std::string> components;
    if (!ValidName(name) || !SplitDiscPath(params.discFolder, components))
        return RecordingLibrary::kBadDiscPath;
    Iso_Dir* dir = nullptr;
    if (const int result = FindOrMakeDir(components, dir); result != RecordingLibrary::kOk)
        return result;
    IsoNode* existing = nullptr;
    if (iso_image_dir_get_node(image_, dir, name.c_str(), &existing, 0) == 1)
        return RecordingLibrary::kNameInUse;
    IsoNode* node = nullptr;
    int result = iso_tree_add_new_node(image_, dir, name.c_str(), params.sourceFile.c_str(), &node);
    if (result >= 0) {
        ++generation_;
        result = Watch(node, params.sourceFile);
    }
    return AddResult(result);
}

int IsoProject::AddDir(const AddDirParams& params) {
    if (!image_)
        return RecordingLibrary::kImageFailed;
    if (params.mode != AddDirParams::kKeepExisting && params.mode != AddDirParams::kReplaceExisting)
        return RecordingLibrary::kBadParameter;
    leftOut_.clear();
    std::error_code ec;
    if (!fs::is_directory(params.sourceFolder, ec))
        return RecordingLibrary::kSourceMissing;
    std::vector<std::string> components;
    if (!SplitDiscPath(params.discPath, components))
        return RecordingLibrary::kBadDiscPath;
    Iso_Dir* dir = nullptr;
    if (const int result = FindOrMakeDir(components, dir); result != RecordingLibrary::kOk)
        return result;
    struct stat info {};
    if (stat(params.sourceFolder.c_str(), &info) != 0)
        return RecordingLibrary::kSourceMissing;
    std::vector<FolderId> ancestors{{info.st_dev, info.st_ino}};
    return AddFolderContents(params.sourceFolder, dir, params, ancestors);
}

// Adds what `folder` holds to `dir`; kSomeFilesLeftOut when anything could not be read or added.
int IsoProject::AddFolderContents(const std::string& folder, Iso_Dir* dir, const AddDirParams& params,
                                  std::vector<FolderId>& ancestors) {
    const std::vector<std::string> mask = MaskPatterns(params.fileMask);
    const bool replace = params.mode == AddDirParams::kReplaceExisting;
    const bool takeHidden = (params.attributeMask & 0x02) != 0;
    bool leftOut = false;
    auto leaveOut = [&](const std::string& path, const std::string& reason) {
        leftOut = true;
        leftOut_.push_back(path + " (" + reason + ")");
    };

    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        leaveOut(folder, ec.message());
        return RecordingLibrary::kSomeFilesLeftOut;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            leaveOut(folder, ec.message());
            break;
        }
        const std::string name = it->path().filename().string();
        const std::string path = it->path().string();
        if (name.front() == '.' && !takeHidden)
            continue;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) {
            // Unreadable, or a link that leads nowhere.
            leaveOut(path, errno == ENOENT && fs::is_symlink(it->symlink_status(ec)) ? "a link that leads nowhere"
                                                                                     : std::strerror(errno));
            continue;
        }
        const bool isFolder = S_ISDIR(info.st_mode);
        if (!isFolder && !S_ISREG(info.st_mode))
            continue; // devices, pipes and sockets have no place on a data disc
        if (isFolder && !params.recurse)
            continue;
        if (!isFolder && !MatchesMask(mask, name))
            continue;

        IsoNode* existing = nullptr;
        if (iso_image_dir_get_node(image_, dir, name.c_str(), &existing, 0) == 1) {
            const bool bothFolders = isFolder && ISO_NODE_IS_DIR(existing);
            if (!bothFolders) {
                if (!replace)
                    continue;
                iso_node_remove(existing);
                existing = nullptr;
                ++generation_;
            }
        }

        if (isFolder) {
            const FolderId id{info.st_dev, info.st_ino};
            if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end())
                continue; // a link back up the tree
            IsoDir* sub = reinterpret_cast<IsoDir*>(existing);
            if (!sub) {
                const int made = iso_image_add_new_dir(image_, dir, name.c_str(), &sub);
                if (made < 0) {
                    leaveOut(path, iso_error_to_msg(made));
                    continue;
                }
                // The folder keeps its times, as the files do.
                iso_node_set_mtime(reinterpret_cast<IsoNode*>(sub), info.st_mtime);
                iso_node_set_atime(reinterpret_cast<IsoNode*>(sub), info.st_atime);
                iso_node_set_ctime(reinterpret_cast<IsoNode*>(sub), info.st_ctime);
                ++generation_;
            }
            ancestors.push_back(id);
            // What was left out inside is listed by the call itself.
            if (AddFolderContents(path, sub, params, ancestors) != RecordingLibrary::kOk)
                leftOut = true;
            ancestors.pop_back();
        } else {
            IsoNode* node = nullptr;
            if (access(path.c_str(), R_OK) != 0) {
                leaveOut(path, std::strerror(errno));
                continue;
            }
            if (const int added = iso_tree_add_new_node(image_, dir, name.c_str(), path.c_str(), &node); added < 0) {
                leaveOut(path, iso_error_to_msg(added));
                continue;
            }
            ++generation_;
            if (const int watched = Watch(node, path); watched < 0)
                leaveOut(path, iso_error_to_msg(watched));
        }
    }
    return leftOut ? RecordingLibrary::kSomeFilesLeftOut : RecordingLibrary::kOk;
}

std::string IsoProject::LeftOutText() const {
    constexpr std::size_t kNamed = 10;
    std::string text;
    for (std::size_t i = 0; i < leftOut_.size() && i < kNamed; ++i)
        text += (i == 0 ? "" : ", ") + leftOut_[i];
    if (leftOut_.size() > kNamed)
        text += " and " + std::to_string(leftOut_.size() - kNamed) + " more";
    return text;
}

// Puts the file node made for `path` back as a node whose contents come through a SourceFileStream, with the
// same name, place and attributes.
int IsoProject::Watch(IsoNode* node, const std::string& path) {
    auto* file = reinterpret_cast<IsoFile*>(node);
    IsoDir* parent = iso_node_get_parent(node);
    const std::string name = iso_node_get_name(node);
    const mode_t permissions = iso_node_get_permissions(node);
    const uid_t uid = iso_node_get_uid(node);
    const gid_t gid = iso_node_get_gid(node);
    const time_t atime = iso_node_get_atime(node);
    const time_t mtime = iso_node_get_mtime(node);
    const time_t ctime = iso_node_get_ctime(node);
    const int hidden = iso_node_get_hidden(node);
    IsoStream* inner = iso_file_get_stream(file);
    IsoStream* watched = SourceFileStream::Make(inner, path, iso_stream_get_size(inner), report_, digests_);
    iso_node_remove(node);
    if (!watched)
        return static_cast<int>(ISO_OUT_OF_MEM);
    IsoFile* made = nullptr;
    const int result = iso_tree_add_new_file(parent, name.c_str(), watched, &made);
    if (result < 0) {
        iso_stream_unref(watched);
        return result;
    }
    auto* madeNode = reinterpret_cast<IsoNode*>(made);
    iso_node_set_permissions(madeNode, permissions);
    iso_node_set_uid(madeNode, uid);
    iso_node_set_gid(madeNode, gid);
    iso_node_set_atime(madeNode, atime);
    iso_node_set_mtime(madeNode, mtime);
    iso_node_set_ctime(madeNode, ctime);
    iso_node_set_hidden(madeNode, hidden);
    return result;
}

int IsoProject::RemoveOwnFile(const char* name, bool (*ours)(iso_stream*), std::string& error) {
    IsoDir* root = iso_image_get_root(image_);
    IsoNode* existing = nullptr;
    if (iso_image_dir_get_node(image_, root, name, &existing, 0) != 1)
        return RecordingLibrary::kOk;
    if (!ISO_NODE_IS_FILE(existing) || !ours(iso_file_get_stream(reinterpret_cast<IsoFile*>(existing)))) {
        error = std::string("the disc would hold another file named ") + name + " at its root";
        return RecordingLibrary::kNameInUse;
    }
    iso_node_remove(existing);
    return RecordingLibrary::kOk;
}

int IsoProject::AddOwnFile(const char* name, iso_stream* stream, int sortWeight, std::string& error) {
    if (!stream) {
        error = "out of memory";
        return RecordingLibrary::kImageFailed;
    }
    IsoFile* made = nullptr;
    if (const int result = iso_tree_add_new_file(iso_image_get_root(image_), name, stream, &made); result < 0) {
        iso_stream_unref(stream);
        error = iso_error_to_msg(result);
        return RecordingLibrary::kImageFailed;
    }
    auto* node = reinterpret_cast<IsoNode*>(made);
    const time_t now = std::time(nullptr);
    iso_node_set_permissions(node, 0444);
    iso_node_set_mtime(node, now);
    iso_node_set_atime(node, now);
    iso_node_set_ctime(node, now);
    iso_node_set_sort_weight(node, sortWeight);
    return RecordingLibrary::kOk;
}

int IsoProject::RemoveManifest(std::string& error) {
    return RemoveOwnFile(DiscManifest::kFileName, ManifestStream::IsManifest, error);
}

int IsoProject::AddManifest(std::string& error) {
    IsoDir* root = iso_image_get_root(image_);
    if (const int result = RemoveManifest(error); result != RecordingLibrary::kOk)
        return result;
    // Every other file of the disc, each read through a stream that takes its digest.
    std::vector<ManifestStream::File> files;
    const bool listed = ForEachIsoFile(root, "", [&](const std::string& path, IsoFile* file) {
        IsoStream* stream = iso_file_get_stream(file);
        if (ManifestStream::IsManifest(stream))
            return true;
        if (RecoveryTextStream::IsRecoveryText(stream)) {
            files.push_back({path, RecoveryTextStream::KeyOf(stream), RecoveryTextStream::Bytes()});
            return true;
        }
        if (!SourceFileStream::IsWatched(stream)) {
            error = path + " cannot be given a checksum";
            return false;
        }
        files.push_back({path, SourceFileStream::KeyOf(stream), SourceFileStream::BytesOf(stream)});
        return true;
    });
    if (!listed) {
        if (error.empty())
            error = "out of memory";
        return RecordingLibrary::kImageFailed;
    }
    // Written after every other file: its contents are their digests, taken as they were written.
    return AddOwnFile(DiscManifest::kFileName, ManifestStream::Make(std::move(files), digests_, report_), -1, error);
}

int IsoProject::RemoveRecoveryText(std::string& error) {
    return RemoveOwnFile(RecoveryText::kFileName, RecoveryTextStream::IsRecoveryText, error);
}

int IsoProject::AddRecoveryText(iso_stream*& text, std::string& error) {
    text = nullptr;
    if (const int result = RemoveRecoveryText(error); result != RecordingLibrary::kOk)
        return result;
    IsoStream* stream = RecoveryTextStream::Make(digests_);
    // Written first, on the inner part of the disc, which fails last.
    if (const int result = AddOwnFile(RecoveryText::kFileName, stream, 1, error); result != RecordingLibrary::kOk)
        return result;
    text = stream;
    return RecordingLibrary::kOk;
}

int IsoProject::CreateSource(burn_source*& source, burn_source*& producer, std::int64_t& bytes, std::string& error) {
    source = nullptr;
    producer = nullptr;
    bytes = 0;
    if (!image_) {
        error = "no image";
        return RecordingLibrary::kImageFailed;
    }
    // A new image, new digests.
    digests_->Clear();
    digests_->SetEnabled(options_.checksumList);
    // RECOVERY.TXT before the checksum list, which lists it.
    const unsigned percent = std::min(options_.recoveryPercent, RecoveryLayout::kMaxPercent);
    iso_stream* recoveryText = nullptr;
    if (const int result = percent > 0 ? AddRecoveryText(recoveryText, error) : RemoveRecoveryText(error);
        result != RecordingLibrary::kOk)
        return result;
    if (const int result = options_.checksumList ? AddManifest(error) : RemoveManifest(error);
        result != RecordingLibrary::kOk)
        return result;
    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 0) < 0) {
        error = "out of memory";
        return RecordingLibrary::kImageFailed;
    }
    iso_write_opts_set_iso_level(opts, 3);
    iso_write_opts_set_rockridge(opts, options_.rockRidge ? 1 : 0);
    iso_write_opts_set_joliet(opts, options_.joliet ? 1 : 0);
    if (options_.joliet) {
        // Without these Joliet cuts names at 64 characters and leaves out files whose path passes 240 bytes.
        iso_write_opts_set_joliet_longer_paths(opts, 1);
        iso_write_opts_set_joliet_long_names(opts, 1);
        iso_write_opts_set_joliet_utf16(opts, 1);
    }
    // Read-only for everybody, owned by root: readable on any computer whoever wrote the disc.
    iso_write_opts_set_replace_mode(opts, 1, 1, 1, 1);
    // Modification times in the plain and the Joliet directory records too, not only in Rock Ridge.
    iso_write_opts_set_dir_rec_mtime(opts, 3);
    iso_write_opts_set_relaxed_vol_atts(opts, 1);
    iso_write_opts_set_tail_blocks(opts, kTailBlocks);
    if (options_.md5Records) {
        // MD5 checksums of the session and of each file, which `xorriso -check_md5` and Orvanel's own check read.
        iso_write_opts_set_record_md5(opts, 1, 1);
        // Readers find the MD5 records through an extended attribute of the root folder, which needs the Rock
        // Ridge attribute extension; readers that do not know it pass over it. It is announced the older way
        // (SUSP 1.10, without the ES entries of SUSP 1.12): readers that stop at an ES entry, fuseiso among them,
        // would otherwise show the plain ISO 9660 names ("sha256sums") instead of the Rock Ridge ones.
        if (options_.rockRidge) {
            iso_write_opts_set_aaip(opts, 1);
            iso_write_opts_set_aaip_susp_1_10(opts, 1);
        }
    }
    // The checksum list last.
    iso_write_opts_set_sort_files(opts, 1);

    iso_image_set_volume_id(image_, PrimaryLabel(options_.label).c_str());
    iso_image_set_application_id(image_, "ORVANEL");

    // A new image, a new account of its files.
    report_->Clear();
    struct burn_source* made = nullptr;
    const int result = iso_image_create_burn_source(image_, opts, &made);
    iso_write_opts_free(opts);
    if (result < 0 || !made) {
        error = iso_error_to_msg(result);
        return RecordingLibrary::kImageFailed;
    }
    source = made;
    producer = made;
    bytes = made->get_size(made);
    if (!recoveryText)
        return RecordingLibrary::kOk;

    // The recovery data after the file system: its layout follows from the image's size, and RECOVERY.TXT, which
    // the producer may already be waiting to read, gets its figures.
    // A medium's room less a margin: what a drive can write may come out a little less than the free space it
    // reported, once the write type is chosen.
    constexpr double kRoomMargin = 512;
    const double room = std::max(options_.recoveryRoom / RecoveryLayout::kSectorBytes - kRoomMargin, 0.0);
    const std::optional<RecoveryLayout> layout =
        RecoveryLayout::For(static_cast<std::uint64_t>(bytes) / RecoveryLayout::kSectorBytes, percent,
                            static_cast<std::uint64_t>(room));
    burn_source* augmented = layout ? RecoverySource::Make(made, *layout, RecoveryEncoder::Options{}) : nullptr;
    if (!augmented) {
        RecoveryTextStream::Abandon(recoveryText);
        RecoverySource::Release(made);
        source = producer = nullptr;
        bytes = 0;
        error = "the recovery data could not be laid out";
        return RecordingLibrary::kImageFailed;
    }
    RecoveryTextStream::SetLayout(recoveryText, *layout);
    source = augmented;
    bytes = static_cast<std::int64_t>(layout->TotalSectors() * RecoveryLayout::kSectorBytes);
    return RecordingLibrary::kOk;
}
