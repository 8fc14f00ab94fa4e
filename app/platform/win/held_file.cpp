#include "platform/win/held_file.h"

#include <windows.h>

namespace korvanta::win {

std::unique_ptr<HeldFile> HeldFile::open(const std::wstring& path) {
    if (path.empty() || path.find(L'\0') != std::wstring::npos) return nullptr;
    // Sharing read only: a writer is refused, and so are a rename and a
    // delete, which both need the delete share. The program loader opens the
    // file for reading and running, which this share allows.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::unique_ptr<HeldFile>(new HeldFile(file));
}

HeldFile::~HeldFile() {
    CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace korvanta::win
