// The Win32 backend's modal dialogs (platform/ui_dialogs.h): MessageBoxW and
// the common item dialogs (IFileOpenDialog, IFileSaveDialog, and the open
// dialog picking folders).
#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <utility>

#include "os/wide_text.h"
#include "platform/win32/win32_backend_impl.h"

namespace win32ui {

namespace {

UINT IconFlag(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Error: return MB_ICONERROR;
    case ui::Icon::Question: return MB_ICONQUESTION;
    case ui::Icon::Warning: return MB_ICONWARNING;
    case ui::Icon::Information: return MB_ICONINFORMATION;
    case ui::Icon::None: break;
  }
  return 0;
}

UINT ButtonFlag(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok: return MB_OK;
    case ui::Buttons::OkCancel: return MB_OKCANCEL;
    case ui::Buttons::YesNo: return MB_YESNO;
    case ui::Buttons::YesNoCancel:
    case ui::Buttons::SaveDiscardCancel: return MB_YESNOCANCEL;
    case ui::Buttons::YesNoDefaultNo: return MB_YESNO | MB_DEFBUTTON2;
    case ui::Buttons::YesNoCancelDefaultNo: return MB_YESNOCANCEL | MB_DEFBUTTON2;
  }
  return MB_OK;
}

// MessageBoxW has no Save and Discard buttons: its Yes and No buttons are
// renamed while the box is being made (a CBT hook on this thread sees the
// box activated before it is first shown).
HHOOK g_renameHook = nullptr;

LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    auto box = FromMessage<HWND>(wParam);
    ::SetDlgItemTextW(box, IDYES, L"&Save");
    ::SetDlgItemTextW(box, IDNO, L"&Discard");
    ::UnhookWindowsHookEx(g_renameHook);
    g_renameHook = nullptr;
    return 0;
  }
  return ::CallNextHookEx(g_renameHook, code, wParam, lParam);
}

template <class T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// "C:\Skins\Blue\skin.xml" is a folder and a file name, "C:\Skins\" a folder.
void StartAt(IFileDialog* dialog, std::string_view start) {
  if (start.empty()) return;
  std::wstring path = os::Widen(start);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  std::wstring folder = path, name;
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const std::size_t slash = path.find_last_of(L'\\');
    folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  }
  if (!folder.empty()) {
    Released<IShellItem> item;
    if (SUCCEEDED(::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item))))
      dialog->SetFolder(item.p);
  }
  if (!name.empty()) dialog->SetFileName(name.c_str());
}

// The dialog's patterns: "*.xml" as Windows writes them, "*.*" for all.
struct FileTypes {
  std::vector<std::wstring> names, patterns;
  std::vector<COMDLG_FILTERSPEC> filters;
};

void SetTypes(IFileDialog* dialog, std::string_view patterns, int pattern, FileTypes& types) {
  for (const auto& [name, glob] : ui::ParseRequesterPatterns(patterns)) {
    types.names.push_back(os::Widen(name));
    types.patterns.push_back(os::Widen(glob));
  }
  for (std::size_t i = 0; i < types.names.size(); ++i)
    types.filters.push_back({types.names[i].c_str(), types.patterns[i].c_str()});
  if (types.filters.empty()) return;
  dialog->SetFileTypes(static_cast<UINT>(types.filters.size()), types.filters.data());
  if (pattern >= 0 && pattern < static_cast<int>(types.filters.size()))
    dialog->SetFileTypeIndex(static_cast<UINT>(pattern) + 1);  // one-based
}

// The chosen item's file-system path, "" when cancelled or not a file.
std::string Run(IFileDialog* dialog, HWND owner, int* closedWith) {
  if (FAILED(dialog->Show(owner))) return {};
  Released<IShellItem> item;
  if (FAILED(dialog->GetResult(&item))) return {};
  wchar_t* path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return {};
  std::string out = os::Narrow(path);
  ::CoTaskMemFree(path);
  if (closedWith) {
    UINT index = 0;
    *closedWith =
        SUCCEEDED(dialog->GetFileTypeIndex(&index)) && index > 0 ? static_cast<int>(index) - 1 : -1;
  }
  return out;
}

}  // namespace

int Win32Backend::MessageBox(std::string_view title, std::string_view text, ui::Icon icon,
                             ui::Buttons buttons) {
  if (buttons == ui::Buttons::SaveDiscardCancel && !g_renameHook)
    g_renameHook = ::SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, ::GetCurrentThreadId());
  const int answer = ::MessageBoxW(DialogOwner(), os::Widen(text).c_str(), os::Widen(title).c_str(),
                                   IconFlag(icon) | ButtonFlag(buttons) | MB_SETFOREGROUND);
  if (g_renameHook) {
    ::UnhookWindowsHookEx(g_renameHook);
    g_renameHook = nullptr;
  }
  switch (answer) {
    case IDOK: return ui::AnswerOk;
    case IDYES: return ui::AnswerYes;
    case IDNO: return ui::AnswerNo;
    case IDCANCEL: return buttons == ui::Buttons::Ok ? ui::AnswerOk : ui::AnswerCancel;
    default: break;
  }
  return ui::AnswerCancel;
}

std::string Win32Backend::OpenFileRequester(std::string_view title, std::string_view start,
                                            std::string_view patterns, int pattern) {
  lastPattern_ = -1;
  Released<IFileOpenDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
    return {};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
  dialog->SetTitle(os::Widen(title).c_str());
  FileTypes types;
  SetTypes(dialog.p, patterns, pattern, types);
  StartAt(dialog.p, start);
  return Run(dialog.p, DialogOwner(), &lastPattern_);
}

std::string Win32Backend::SaveFileRequester(std::string_view title, std::string_view start,
                                            std::string_view patterns, int pattern) {
  lastPattern_ = -1;
  Released<IFileSaveDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
    return {};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The dialog asks before a file is replaced, as the other backends' do.
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
  dialog->SetTitle(os::Widen(title).c_str());
  FileTypes types;
  SetTypes(dialog.p, patterns, pattern, types);
  // A name typed without an extension gets the selected pattern's.
  if (pattern >= 0 && pattern < static_cast<int>(types.patterns.size())) {
    const std::wstring& glob = types.patterns[static_cast<std::size_t>(pattern)];
    const std::size_t dot = glob.find(L"*.");
    if (dot != std::wstring::npos && glob.compare(dot, 3, L"*.*") != 0)
      dialog->SetDefaultExtension(glob.substr(dot + 2, glob.find(L';', dot) - dot - 2).c_str());
  }
  StartAt(dialog.p, start);
  return Run(dialog.p, DialogOwner(), &lastPattern_);
}

std::string Win32Backend::FolderRequester(std::string_view text, std::string_view start) {
  Released<IFileOpenDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
    return {};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(os::Widen(text).c_str());
  if (!start.empty()) {
    std::wstring folder = os::Widen(start);
    for (wchar_t& c : folder)
      if (c == L'/') c = L'\\';
    Released<IShellItem> item;
    if (SUCCEEDED(::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item))))
      dialog->SetFolder(item.p);
  }
  std::string path = Run(dialog.p, DialogOwner(), nullptr);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

int Win32Backend::LastRequesterPattern() { return lastPattern_; }

// The toolkit here is Windows itself: its own about box names the system,
// its version and its licence holder.
void Win32Backend::ShowToolkitAbout(int parent) {
  ::ShellAboutW(HwndOf(TopWindowOf(parent)), L"Tavrel#Windows",
                L"Tavrel draws its windows with the Win32 controls of Windows.", nullptr);
}

}  // namespace win32ui
