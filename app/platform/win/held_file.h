#pragma once

#include <memory>
#include <string>

namespace korvanta::win {

// A file opened for reading that no one can write, rename or delete while
// this object lives: whatever is checked through it is what stays on disk
// until it is released. Reading stays open to others, so the file can be
// started while it is held.
class HeldFile {
public:
    // Null when the file cannot be opened so (missing, or already open for
    // writing or deleting elsewhere).
    static std::unique_ptr<HeldFile> open(const std::wstring& path);

    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The Windows HANDLE of the open file.
    void* handle() const { return handle_; }

private:
    explicit HeldFile(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace korvanta::win
