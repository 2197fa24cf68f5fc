#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

// One drive the layer can write with: what the drop-down list shows, and the address that SetDevice takes (a
// device path such as /dev/sr0, or RecordingLibrary::kDiscImageAddress).
struct DeviceEntry {
    std::string text;
    std::string address;
    // The drive writes Blu-ray discs (BD-R or BD-RE) too.
    bool writesBluRay = false;
};

// The options of the disc project. The defaults make the disc every writer makes: a closed (finalised) data disc
// with ISO 9660 level 3 names, Rock Ridge for Linux and macOS and Joliet with long names for Windows.
struct ProjectOptions {
    // Volume label. The primary volume descriptor keeps 32 bytes of it, Joliet 16 characters.
    std::string label;
    // Joliet names (long names and long paths included): what Windows reads.
    bool joliet = true;
    // Rock Ridge names, times and read-only modes: what Linux and macOS read.
    bool rockRidge = true;
    // Finalise the disc: no later session can be added, and every reader can read it. Off leaves it appendable.
    bool closeDisc = true;
    // The drive goes through the whole write with its laser off; nothing reaches the medium or the image file.
    bool testWrite = false;
    // The drive's buffer underrun protection, where it has one.
    bool underrunProtection = true;
    // The disc carries its checksum list ("SHA256SUMS" at the root, taken from the bytes written), and the ISO
    // library's MD5 records of its session and files: by them it is checked after the write and years later.
    // Every disc Orvanel writes has both; off only to measure what they cost.
    bool checksumList = true;
    bool md5Records = true;
    // Recovery data after the file system, in percent of it (RecoveryPercent; 0: none): Reed-Solomon parity that
    // rebuilds sectors that can no longer be read (docs/recovery-format.md), with RECOVERY.TXT at the root. The
    // wizard takes it from the settings; the layer's own default is none.
    unsigned recoveryPercent = 0;
    // The bytes the medium holds: the recovery data grows into what the image leaves of them, up to as much as the
    // file system (0: only the percent).
    double recoveryRoom = 0.0;
    // The disc-image drive's file name for this disc, without ".iso" ("Orvanel 2026-12-13 backup 2 disc 1 of 3"):
    // the file is never one that exists already ("... (2).iso" then). Empty: the drive numbers its images by day.
    std::string imageName;
};

// The medium in the drive.
struct MediumInfo {
    // "CD-R", "CD-RW", "DVD+R", "DVD-R", "DVD+RW", "DVD-RW", "DVD+R DL", "DVD-R DL", "BD-R" or "BD-RE" (the
    // disc-image drive also "BD-R DL" and "BD-RE DL"); other media keep a name of their own ("DVD-RAM", "CD-ROM",
    // ...). Empty when the drive holds no disc.
    std::string type;
    // The disc already holds data (a session, or a file system on an overwritable disc).
    bool holdsData = false;
    // Bytes that can still be written. Whole bytes; a double so that differences never wrap.
    double freeBytes = 0.0;
};

// What the chosen drive can do.
struct DeviceCaps {
    static constexpr std::uint32_t kEraseCdRw = 0x400;
    static constexpr std::uint32_t kEraseDvdMinusRw = 0x1000;
    static constexpr std::uint32_t kEraseDvdPlusRw = 0x8000;
    static constexpr std::uint32_t kEraseBdRe = 0x20000;

    std::uint32_t flags = 0;
};

// A folder of the computer added to the project.
struct AddDirParams {
    // Modes: where files that the disc already holds under the same name stay or give way. Both put the folder's
    // contents (not the folder itself) into `discPath`, so several folders can be merged into the disc root.
    // kKeepExisting (0): what the project already holds stays; a clashing file of this folder is left out.
    // kReplaceExisting (2): this folder's file replaces the one the project held under the same name.
    static constexpr int kKeepExisting = 0;
    static constexpr int kReplaceExisting = 2;

    std::string sourceFolder;
    // Folder on the disc ("/" or "\" is the root; both separators are accepted), created when missing.
    std::string discPath = "/";
    // File names to take, matched without regard to case: "*.*" or "" take every file; several patterns may be
    // separated by ";". Sub-folders are never filtered by the mask.
    std::string fileMask = "*.*";
    // File attributes to take. Of the classic attribute bits only "hidden" (0x02) means something here: without
    // it, names that start with "." are left out.
    std::uint32_t attributeMask = 0x3F;
    bool recurse = false;
    int mode = kKeepExisting;
};

// One file of the computer added to the project.
struct AddFileParams {
    std::string sourceFile;
    // Folder on the disc, created when missing.
    std::string discFolder = "/";
    // Name on the disc; empty keeps the source file's name.
    std::string discName;
};

// Progress of a write or an erase.
struct ProcessInfo {
    float percent = 0.0f;
    double bytesWritten = 0.0;
};

// What a read-back check of a written disc asks for.
struct VerifyRequest {
    // Which files of the disc count as photographs in the progress and in DiscCheck::photos (paths from the disc
    // root with "/", as the checksum list names them). Without it every file counts.
    std::function<bool(const std::string& path)> isPhotograph;
    // Photographs checked so far and in all; called from the checking thread, now and then.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    // Stops the check early: VerifyDisc then answers kVerifyCancelled.
    std::stop_token stop;
    // Small files of the disc (paths as the checksum list names them) whose contents the check hands back in
    // DiscCheck::kept, when they match their checksum: what the disc says of itself (its catalogue).
    std::vector<std::string> keep;
    // The disc was written with recovery data: a disc without it does not pass. Recovery data a disc has is
    // checked whether or not it was expected.
    bool expectRecovery = false;
};

// What the read-back check found: every file the disc's checksum list names was read from the disc and its
// SHA-256 compared with the list, and the image's own MD5 checksum of the session, where it has one, too.
struct DiscCheck {
    struct Mismatch {
        // From the disc root: "2005/June/a.jpg".
        std::string path;
        // What was wrong, in plain words: "its contents differ from the checksum list", "it is missing", ...
        std::string reason;
        bool photograph = false;
    };

    // Files the checksum list names, and of them the photographs.
    std::int64_t files = 0;
    std::int64_t photographs = 0;
    std::vector<Mismatch> mismatches;
    // The SHA-256 of each file that was read back and matches its checksum, by its path on the disc: what the
    // backup catalogue records of a disc that passed.
    std::map<std::string, std::string> digests;
    // The contents of the files VerifyRequest::keep names that were read back and match their checksum.
    std::map<std::string, std::string> kept;
    // The image records an MD5 checksum of its session, and it was compared.
    bool sessionChecked = false;
    bool sessionMatches = true;
    // The disc carries recovery data, and it was checked: every sector of the file system against the CRC it
    // keeps, and its own sectors (docs/recovery-format.md). What is wrong with it, in plain words ("" when
    // nothing is, or the disc carries none and none was expected).
    bool recoveryChecked = false;
    std::string recoveryProblem;
    // The disc could not be read, or holds no checksum list: nothing could be compared. Empty when it could.
    std::string error;

    bool Passed() const { return error.empty() && mismatches.empty() && sessionMatches && recoveryProblem.empty(); }
};

// What one call of the recording layer answered: its result code, and what the layer knows of this very failure
// (the drive, the file, the recording libraries' own words). It reads as its code wherever a code is expected.
struct RecordingResult {
    RecordingResult(int code = 0) : code(code) {}
    RecordingResult(int code, std::string detail) : code(code), detail(std::move(detail)) {}
    operator int() const { return code; }

    // The sentence for the user: the code's own sentence (RecordingLibrary::ResultText), then this call's detail.
    std::string Text() const;

    int code = 0;
    std::string detail;
};

// "error: <text>" for each call that failed, in order: the lines the details list and the messages show.
class CallLog {
public:
    // Notes `result` when it is not `success`; returns whether it is.
    bool operator()(const RecordingResult& result, int success = 0) {
        if (result == success)
            return true;
        lines.push_back("error: " + result.Text());
        return false;
    }
    std::vector<std::string> lines;
};

// The operations Orvanel records discs with. Every call returns a RecordingResult: kOk for success (Initialize:
// kInitialized), kMediumNotWritable and kNoDisc where the caller's flow depends on them, and codes of the layer's
// own otherwise, each with its own detail; its Text() is the sentence that callers log as "error: %s".
//
// Calls that reach a drive (scanning, choosing, opening it, reading its medium, erasing, ejecting, writing,
// reading a disc back) can take many seconds while a drive spins up: callers make them off the GUI thread.
//
// Burn and Erase return at once; the write or erase goes on on a thread of the layer, which delivers the process,
// finalize, burn-done and erase-done events. The burn-done and erase-done events come last, when the layer is
// ready for the next call, so a handler may go on with the next disc from inside the event.
class RecordingLibrary {
public:
    enum Result : int {
        kOk = 0,
        kInitialized = 1,
        kNotInitialized = 2,
        kInitializeFailed = 3,
        kBusy = 4,
        kNoProject = 5,
        kUnsupportedProject = 6,
        kNoDevice = 7,
        kUnknownDevice = 8,
        kDriveNotOpened = 9,
        kSourceMissing = 10,
        kBadDiscPath = 11,
        kNameInUse = 12,
        kBadParameter = 13,
        kSomeFilesLeftOut = 14,
        kImageFailed = 15,
        kImageTooLarge = 16,
        kNotErasable = 17,
        kNoSpaceForImage = 18,
        kImageFileFailed = 19,
        kWriteNotStarted = 20,
        kMediumNotWritable = 21,
        kNotBurning = 22,
        kNoDisc = 23,
        kVerifyCancelled = 24,
        kDiscUnreadable = 25,
    };

    // The only project type: a data disc.
    static constexpr int kDataProject = 2;
    // The address of the drive that writes disc image files instead of discs.
    static constexpr const char* kDiscImageAddress = "disc-image";

    using BurnDoneCallback = std::function<void(const std::string& error)>;
    using ProcessCallback = std::function<void(const ProcessInfo& progress)>;
    using EraseDoneCallback = std::function<void(const std::string& error)>;
    using FinalizeCallback = std::function<void()>;

    virtual ~RecordingLibrary() = default;

    // Starts the layer; kInitialized on success. Other calls answer kNotInitialized before it.
    virtual RecordingResult Initialize() = 0;
    // The drives that can write discs, then always the disc-image drive.
    virtual RecordingResult GetDevices(std::vector<DeviceEntry>& devices) = 0;
    virtual RecordingResult SetDevice(const std::string& address) = 0;
    // Whether the writer at `address` writes Blu-ray discs, as the last look for drives (GetDevices, SetDevice)
    // found it: it does not reach the drive, and says false for a drive not seen yet and for the disc-image drive.
    virtual bool WritesBluRay(const std::string& address) = 0;

    // A new, empty project of `type` (kDataProject) with default options; the previous project is dropped.
    virtual RecordingResult CreateProject(int type) = 0;
    virtual RecordingResult GetOptions(ProjectOptions& options) = 0;
    virtual RecordingResult SetOptions(const ProjectOptions& options) = 0;
    // Empties the project; its options stay.
    virtual RecordingResult ClearAll() = 0;
    // Creates the folder `name` (which may hold several levels) under `parentPath` on the disc, with any missing
    // parents. A folder that exists already is no error.
    virtual RecordingResult CreateDir(const std::string& name, const std::string& parentPath) = 0;
    virtual RecordingResult AddFile(const AddFileParams& params) = 0;
    virtual RecordingResult AddDir(const AddDirParams& params) = 0;

    // Lays the image out; GetImageSize then gives its exact size in bytes (it prepares by itself when needed).
    virtual RecordingResult Prepare() = 0;
    virtual RecordingResult GetImageSize(double& bytes) = 0;

    virtual RecordingResult GetMediumInformation(MediumInfo& info) = 0;
    virtual RecordingResult GetDeviceCapabilities(DeviceCaps& caps) = 0;
    // Write speed in kB/s for the next writes; 0 = as fast as the drive goes.
    virtual RecordingResult SetBurnSpeed(int speed) = 0;
    virtual RecordingResult EjectDevice() = 0;

    // Starts blanking a rewritable disc that holds data (fast: the disc is made empty, not overwritten); the
    // erase-done event follows. A blank rewritable disc has nothing to erase: the erase succeeds at once, with its
    // events. A disc that is not rewritable (CD-R, DVD±R) answers kNotErasable, blank or not.
    virtual RecordingResult Erase(bool fast) = 0;
    // Starts writing the project to the medium in the chosen drive; the events follow. kNoDisc without a disc,
    // kMediumNotWritable when the disc already holds data. The burn-done text of a failed write is a sentence for
    // the user (a full disk, a photo that changed or could not be read, naming it), with what the recording
    // libraries said after it as "\n\nDetails: ...".
    virtual RecordingResult Burn() = 0;
    // Reads the disc written last back and compares every file with the checksum list on it ("SHA256SUMS" at its
    // root) and the image with its own session checksum: the medium in the writer, or the disc-image drive's
    // last image file. Blocks until done, so it is called off the GUI thread; no write or erase may run. kOk when
    // the check was made (whether the disc passed is in `check`), kDiscUnreadable when the disc could not be read
    // or holds no checksum list (the reason in `check.error`), kVerifyCancelled when the request's stop came.
    virtual RecordingResult VerifyDisc(const VerifyRequest& request, DiscCheck& check) = 0;
    // The same check of the disc image file at `path`, whichever drive is chosen (an image left unchecked by an
    // earlier run). Answers as VerifyDisc; kDiscUnreadable when the file cannot be opened.
    virtual RecordingResult VerifyImageFile(const std::string& path, const VerifyRequest& request,
                                            DiscCheck& check) = 0;
    // Stops a running write; its burn-done event then carries an error text. kNotBurning when none runs.
    virtual RecordingResult CancelBurn() = 0;
    // The image file the disc-image drive wrote last (empty before its first write): set before the burn-done
    // event of that write, so its handler can tell the user where the file went. It names the whole file, which
    // is not checked yet: "<name>.iso.unchecked" (ImageFiles); the caller gives it its final name once it passed
    // its check. While an image is written it has a name of its own that says it is unfinished.
    virtual std::string LastImagePath() const = 0;

    virtual void SetBurnDoneEventCallback(BurnDoneCallback callback) = 0;
    virtual void SetProcessEventCallback(ProcessCallback callback) = 0;
    virtual void SetEraseDoneEventCallback(EraseDoneCallback callback) = 0;
    virtual void SetFinalizeEventCallback(FinalizeCallback callback) = 0;

    // The fixed sentence for a result code, shared by every implementation.
    static std::string ResultText(int result);
};
