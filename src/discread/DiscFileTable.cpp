#include "discread/DiscFileTable.h"

#include "discread/DiscBlockSource.h"
#include "discread/IsoTreeFiles.h"

#include <stdint.h>

#include <libisofs/libisofs.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::uint64_t kBlockBytes = DiscBlockSource::kBlockBytes;
// Blocks read ahead while libisofs reads the file system one block at a time.
constexpr std::uint32_t kFileSystemReadAhead = 32;

std::string IsoText(int code) {
    const char* text = iso_error_to_msg(code);
    return text ? text : "error " + std::to_string(code);
}

// libisofs reads the file system block by block through this; it reads ahead from the disc in larger pieces.
struct ReadAhead {
    DiscBlockSource* source = nullptr;
    std::vector<char> data = std::vector<char>(kFileSystemReadAhead * kBlockBytes);
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint64_t bytesRead = 0;
    // What went wrong last, for the message when libisofs gives up.
    std::string error;
};

int OpenSource(IsoDataSource*) {
    return 1;
}

int CloseSource(IsoDataSource*) {
    return 1;
}

int ReadSourceBlock(IsoDataSource* source, uint32_t lba, uint8_t* buffer) {
    auto* ahead = static_cast<ReadAhead*>(source->data);
    if (lba < ahead->first || lba - ahead->first >= ahead->count) {
        std::string error;
        ahead->count = 0;
        // Near the end of the disc the read-ahead goes past it.
        ahead->count = ahead->source->Read(lba, kFileSystemReadAhead, ahead->data.data(), error);
        if (ahead->count == 0) {
            ahead->error = error;
            return ISO_DATA_SOURCE_MISHAP;
        }
        ahead->first = lba;
        ahead->bytesRead += ahead->count * kBlockBytes;
    }
    std::memcpy(buffer, ahead->data.data() + (lba - ahead->first) * kBlockBytes, kBlockBytes);
    return 1;
}

void FreeSource(IsoDataSource*) {
    // The read-ahead belongs to the table.
}

// Where a file's data lies, and whether it lies there as it is and in one piece: libisofs writes a file larger
// than 4 GiB as several extents, one after the other. No extents for a file whose stream filters what it reads.
void Locate(IsoFile* file, DiscFile& entry) {
    IsoStream* stream = iso_file_get_stream(file);
    entry.size = stream ? static_cast<std::uint64_t>(iso_stream_get_size(stream)) : 0;
    if (!stream || iso_stream_get_input_stream(stream, 0) != nullptr)
        return;
    int count = 0;
    struct iso_file_section* sections = nullptr;
    if (iso_file_get_old_image_sections(file, &count, &sections, 0) != 1 || count <= 0) {
        std::free(sections);
        return;
    }
    bool contiguous = true;
    const std::uint64_t start = static_cast<std::uint64_t>(sections[0].block) * kBlockBytes;
    std::uint64_t size = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t at = static_cast<std::uint64_t>(sections[i].block) * kBlockBytes;
        if (at != start + size)
            contiguous = false;
        size += sections[i].size;
        entry.extents.push_back({at, sections[i].size});
    }
    std::free(sections);
    entry.direct = contiguous && size == entry.size;
    entry.start = start;
}

} // namespace

// The image as libisofs imported it, with what it holds on to. The read-ahead comes first, so that the image,
// which reads through it, is let go before it.
struct DiscFileTable::Imported {
    ReadAhead ahead;
    IsoDataSource* source = nullptr;
    IsoReadOpts* options = nullptr;
    IsoImage* image = nullptr;
    IsoReadImageFeatures* features = nullptr;

    ~Imported() {
        if (features)
            iso_read_image_features_destroy(features);
        if (image)
            iso_image_unref(image);
        if (options)
            iso_read_opts_free(options);
        if (source)
            iso_data_source_unref(source);
    }
};

DiscFileTable::DiscFileTable(DiscBlockSource& source) : source_(source), imported_(std::make_unique<Imported>()) {
    imported_->ahead.source = &source;
}

DiscFileTable::~DiscFileTable() = default;

bool DiscFileTable::Open(std::string& error) {
    Imported& imported = *imported_;
    imported.source = static_cast<IsoDataSource*>(std::calloc(1, sizeof(IsoDataSource)));
    if (!imported.source)
        throw std::bad_alloc();
    imported.source->refcount = 1;
    imported.source->open = OpenSource;
    imported.source->close = CloseSource;
    imported.source->read_block = ReadSourceBlock;
    imported.source->free_data = FreeSource;
    imported.source->data = &imported.ahead;

    if (iso_read_opts_new(&imported.options, 0) < 0)
        throw std::bad_alloc();
    iso_read_opts_set_no_aaip(imported.options, 0);
    // The MD5 checksums are read, and their tags not checked: a damaged session shows as a session mismatch.
    if (int result = Import(2); result < 0) {
        const std::string readError = imported.ahead.error;
        checksumsLost_ = (result = Import(1)) >= 0;
        if (!checksumsLost_) {
            error = readError.empty()
                        ? source_.CapitalName() + " holds no readable disc file system (" + IsoText(result) + ")."
                        : source_.CapitalName() + " could not be read: " + readError + ".";
            return false;
        }
    }
    ListFiles();
    return true;
}

// Reads the file system anew; `noMd5` as iso_read_opts_set_no_md5 takes it.
int DiscFileTable::Import(int noMd5) {
    Imported& imported = *imported_;
    if (imported.features)
        iso_read_image_features_destroy(imported.features);
    imported.features = nullptr;
    if (imported.image)
        iso_image_unref(imported.image);
    imported.image = nullptr;
    imported.ahead.error.clear();
    if (iso_image_new("", &imported.image) < 0)
        throw std::bad_alloc();
    iso_read_opts_set_no_md5(imported.options, noMd5);
    return iso_image_import(imported.image, imported.source, imported.options, &imported.features);
}

void DiscFileTable::ListFiles() {
    files_.clear();
    ForEachIsoFile(iso_image_get_root(imported_->image), "", [&](const std::string& path, IsoFile* file) {
        DiscFile entry;
        entry.path = path;
        entry.node = file;
        entry.modified = static_cast<std::int64_t>(iso_node_get_mtime(reinterpret_cast<IsoNode*>(file)));
        Locate(file, entry);
        files_.push_back(std::move(entry));
        return true;
    });
}

const DiscFile* DiscFileTable::Find(const std::string& path) const {
    for (const DiscFile& file : files_)
        if (file.path == path)
            return &file;
    return nullptr;
}

bool DiscFileTable::ReadFile(const DiscFile& file, const std::function<void(const char*, std::size_t)>& take,
                             std::string& error) {
    ReadAhead& ahead = imported_->ahead;
    ahead.error.clear();
    IsoStream* stream = iso_file_get_stream(file.node);
    if (const int opened = iso_stream_open(stream); opened < 0) {
        error = ahead.error.empty() ? IsoText(opened) : ahead.error;
        return false;
    }
    std::vector<char> buffer(256 * 1024);
    int got = 0;
    while ((got = iso_stream_read(stream, buffer.data(), buffer.size())) > 0)
        take(buffer.data(), static_cast<std::size_t>(got));
    iso_stream_close(stream);
    if (got < 0) {
        error = ahead.error.empty() ? IsoText(got) : ahead.error;
        return false;
    }
    return true;
}

bool DiscFileTable::SessionMd5(std::uint32_t& start, std::uint32_t& end, char md5[16]) const {
    return imported_->image && iso_image_get_session_md5(imported_->image, &start, &end, md5, 0) == 1 && end > start;
}

std::string DiscFileTable::VolumeId() const {
    const char* id = imported_->image ? iso_image_get_volume_id(imported_->image) : nullptr;
    std::string label = id ? id : "";
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

std::uint32_t DiscFileTable::Blocks() const {
    return imported_->features ? static_cast<std::uint32_t>(iso_read_image_features_get_size(imported_->features)) : 0;
}

std::uint64_t DiscFileTable::BytesRead() const {
    return imported_->ahead.bytesRead;
}
