#pragma once
// The per-user stand-in for the registry keys the window position uses.
//
// File: $XDG_CONFIG_HOME/quillmap/registry.ini (default ~/.config/quillmap/registry.ini).
// UTF-8 text, one value per line:  <key path>=<value>
//   SOFTWARE\ZRN\Quill Map\Form Position=1416 1428 9348 6624
//   SOFTWARE\ZRN\Quill Map\WindowState=0
// The key path is the Windows key whose default value is meant; keys are compared
// without regard to ASCII case, as registry keys are. The value is everything after
// the first "=", kept exactly. Blank lines and lines starting with ";" or "#" are
// ignored and kept when the file is rewritten. A key cannot hold "=" and neither
// part can hold a line break. Only a regular file is read. Saves lock the file
// "registry.ini.lock" beside it and replace the store by renaming a flushed
// temporary file "registry.ini.new-XXXXXX" over it.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/com/text.h"

namespace qm::viewer {

class KeyStore {
public:
    // The store's file; empty when neither XDG_CONFIG_HOME nor HOME gives a folder.
    static std::string FilePath();

    // HKEY_LOCAL_MACHINE\SOFTWARE opened or created: the store's folder exists
    // or can be made. None when it cannot.
    static std::optional<KeyStore> OpenOrCreate();
    // Opened only: the store's file exists and can be read.
    static std::optional<KeyStore> Open();

    // The value under "SOFTWARE\" + subKey when it fits a buffer of `bufferChars`
    // characters with its terminating zero; none when missing or too long.
    std::optional<com::Text> QueryValue(com::TextView subKey, size_t bufferChars) const;
    // Writes (creating) the value; false when the file cannot be written.
    bool SetValue(com::TextView subKey, com::TextView value);
    // Writes all the values in one replacement of the file, or none of them. Saves
    // of other programs at the same time wait for each other, and each keeps the
    // values the other wrote.
    using Value = std::pair<com::TextView, com::TextView>;
    bool SetValues(std::span<const Value> values);
    bool SetValues(std::initializer_list<Value> values) {
        return SetValues(std::span<const Value>(values.begin(), values.size()));
    }

private:
    explicit KeyStore(std::string file) : file_(std::move(file)) {}
    std::string file_;
};

} // namespace qm::viewer
