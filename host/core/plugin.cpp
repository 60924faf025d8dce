/*
 * Loads a plug-in library, finds its seven entry points by name and passes calls on to them. The
 * object is either fully loaded or empty: Load gives everything back if one entry is absent, and
 * Unload clears every pointer with the module. The calling methods do not test their pointers, so
 * they may be used only after Load has answered true and before Unload.
 */
#include "host/core/plugin.h"

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace mnhost {
namespace {

template <typename T>
T Entry(HMODULE module, const char* name) {
    // Through void(*)(), the one function type that stands for any other.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

PluginLibrary::~PluginLibrary() { Unload(); }

bool PluginLibrary::Load(const std::string& path, std::string* error) {
    // Lets the object be loaded again without leaking the module it held.
    Unload();
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        if (error) *error = "cannot load the plug-in library " + path;
        return false;
    }
    version_ = Entry<VersionFn>(module_, "FinaleExtensionVersion");
    init_ = Entry<InitFn>(module_, "FinaleExtensionInit");
    enumerate_ = Entry<EnumerateFn>(module_, "FinaleExtensionEnumerate");
    enumerateUTF16_ = Entry<EnumerateFn>(module_, "FinaleExtensionEnumerate_UTF16");
    invoke_ = Entry<InvokeFn>(module_, "FinaleExtensionInvoke");
    terminate_ = Entry<TerminateFn>(module_, "FinaleExtensionTerminate");
    menuStatus_ = Entry<MenuStatusFn>(module_, "FinaleExtensionGetMenuStatus");
    if (!version_ || !init_ || !enumerate_ || !enumerateUTF16_ || !invoke_ || !terminate_ || !menuStatus_) {
        if (error) *error = path + " lacks one of the seven plug-in entry points";
        Unload();
        return false;
    }
    return true;
}

// May be called repeatedly, and the destructor relies on that. The pointers lead into the freed
// module, so they must not outlive it.
void PluginLibrary::Unload() {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
    version_ = nullptr;
    init_ = nullptr;
    enumerate_ = enumerateUTF16_ = nullptr;
    invoke_ = nullptr;
    terminate_ = nullptr;
    menuStatus_ = nullptr;
}

uint32_t PluginLibrary::Version(uint32_t hostVersion) { return version_(hostVersion); }
int32_t PluginLibrary::Init(uint32_t* flags) { return init_(0, flags); }
int32_t PluginLibrary::Enumerate(int32_t index, void* record) { return enumerate_(0, index, record); }
int32_t PluginLibrary::EnumerateUTF16(int32_t index, void* record) { return enumerateUTF16_(0, index, record); }
// Only the parent window is passed on; the other three arguments are fixed at 0.
int32_t PluginLibrary::Invoke(HWND parent) { return invoke_(parent, 0, 0, 0); }
void PluginLibrary::Terminate() { terminate_(0); }
int32_t PluginLibrary::GetMenuStatus() { return menuStatus_(0); }

// Looks beside the running program, not in the current folder: /opt/host/mnhost gives
// /opt/host/ardomeasurenumbers.fxt. If the program's path has no separator or is unknown, the
// folder is ".".
std::string DefaultPluginPath() {
    std::string exe;
#if defined(_WIN32)
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    exe.assign(buffer, n);
    const char separator = '\\';
#else
    char buffer[4096];
    // readlink adds no terminator and answers -1 on failure, so the text is taken by its length
    // and only when that is positive.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) exe.assign(buffer, static_cast<size_t>(n));
    const char separator = '/';
#endif
    size_t slash = exe.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    return folder + separator + "ardomeasurenumbers.fxt";
}

}  // namespace mnhost
