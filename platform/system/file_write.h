#pragma once
// Writing whole files, and names read from files made into file names. Every
// file is written through a temporary file in its own folder, its data put on
// the disk and then renamed into place: a reader, a run cut short or a crash
// finds at the name the old file or the whole new one, never a part, and a
// write that fails leaves nothing behind.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "platform/com/text.h"
#include "platform/system/native_path.h"

namespace qm::sys {

using com::Text;
using com::TextView;

// Files written by name into one folder, which is opened once, as named (it may
// itself be a link, as the user named it): whatever its path comes to lead to
// meanwhile, the files go where it led at the start. A link of the name written
// is never followed, nor replaced.
class FolderWriter {
public:
    // Raises the folder's file error when it cannot be opened, naming `shown` (a
    // file meant to be written there) or else the folder; "" is the current folder.
    explicit FolderWriter(TextView folder, TextView source = {}, TextView shown = {});
    ~FolderWriter();
    FolderWriter(const FolderWriter &) = delete;
    FolderWriter &operator=(const FolderWriter &) = delete;

    const Text &Folder() const noexcept { return folder_; }
    Text PathOf(TextView name) const;

    // Files never written over, whatever the mode (the files a project was read
    // from): refused with error 75 naming them.
    void Protect(std::set<FileIdentity> files) { protected_ = std::move(files); }

    enum class Existing {
        Kept,    // error 58 when anything is there by that name, a link included
        Replaced // a regular file is replaced (its permissions kept); a link, a folder
                 // or another kind of file is refused (error 75)
    };
    // Writes `bytes` as the file `name` (one component) of the folder. File errors
    // as ReadFileBytes raises them, naming the file.
    void Write(TextView name, std::string_view bytes, Existing existing, TextView source = {});

    // Makes the renames of the files written so far last through a crash (one
    // flush of the folder, for a batch of files). Never raises.
    void Flush() noexcept;

    // The files written from here on are the program's own scratch: their data is not
    // waited for on the disk before the rename (see WriteWorkFileBytes).
    void WriteScratch() noexcept { waitForDisk_ = false; }

private:
    Text folder_;
    int fd_ = -1;
    bool waitForDisk_ = true;
    std::set<FileIdentity> protected_;
};

// Writes (replacing) a whole file, as FolderWriter writes one. The path is the
// caller's to have named: where it is a link, the file the link leads to is
// replaced and the link stays; a device or a pipe (/dev/stdout) is written into.
void WriteFileBytes(TextView path, std::string_view bytes, TextView source = {});
// The same for a file of the program's own work folder: a module handed from the stand-in
// to the engine, read back in the same run and removed with it. Its data is not waited for
// on the disk before the rename: a crash loses nothing a later run needs (the run folder
// goes at the next start), and a workbook's hundreds of modules would each wait for the disk.
void WriteWorkFileBytes(TextView path, std::string_view bytes, TextView source = {});
// The same for a file that must not exist yet: 58 (file already exists) when
// something of that name is there, a link included, which is left as it was.
void WriteNewFileBytes(TextView path, std::string_view bytes, TextView source = {});

// A name read from a file (a module's) made into a file name's stem that every
// system holds: "%", "/", NUL, the other control characters, what Windows or macOS
// refuses (\ : * ? " < > |) and unpaired surrogates escaped as %XX (%uXXXX), so
// that it stays inside its folder and two names never share a file; a name that
// Windows takes for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, before any dot)
// gets "_" after it ("CON_", "nul_.tar"); cut to kMaxStemBytes (UTF-8) so that a
// long name still makes a file.
inline constexpr size_t kMaxStemBytes = 200; // of the 255 a file name may have
Text SafeFileStem(TextView name);

// Every byte written to `fd`, through interrupted and partial writes; false when a
// write fails (errno says why) or writes nothing.
bool WriteAll(int fd, std::string_view bytes);

} // namespace qm::sys
