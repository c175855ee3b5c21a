// A program for the Windows end-to-end test: saves a shell link (.lnk) to a
// target through the system's own shell (IShellLinkW, IPersistFile), the way
// Explorer makes one.
//
//   win32_make_shortcut LINK.lnk TARGET [ARGUMENTS [WORKING_FOLDER]]
//
// Every word comes in as wide text from the command line.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

int main()
{
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr || count < 3 || count > 5) {
        std::fputs("usage: win32_make_shortcut LINK.lnk TARGET [ARGUMENTS [WORKING_FOLDER]]\n", stderr);
        return 2;
    }
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    HRESULT result = E_FAIL;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->SetPath(args[2])) && (count < 4 || SUCCEEDED(link->SetArguments(args[3]))) &&
            (count < 5 || SUCCEEDED(link->SetWorkingDirectory(args[4]))) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            result = file->Save(args[1], TRUE);
            file->Release();
        }
        link->Release();
    }
    ::CoUninitialize();
    ::LocalFree(args);
    return SUCCEEDED(result) ? 0 : 1;
}
