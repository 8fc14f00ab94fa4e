#include "platform/win/shell_start.h"

#include "platform/win/command_line.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

namespace korvanta::win {

bool shellStart(const std::wstring& file, const std::vector<std::wstring>& arguments) {
    const std::optional<std::wstring> parameters = windowsCommandLine(arguments);
    if (!parameters || file.empty() || file.find(L'\0') != std::wstring::npos) return false;

    // The shell may hand the start to extensions that need COM on this thread;
    // the UI thread has it already, and then this only balances the count.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // NOASYNC: the application ends soon after this returns, so the start must
    // be complete by then. FLAG_NO_UI: a failure is reported by the caller,
    // not by a shell message box.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters->empty() ? nullptr : parameters->c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool started = ShellExecuteExW(&info) != FALSE;

    if (SUCCEEDED(com)) CoUninitialize();
    return started;
}

}  // namespace korvanta::win
