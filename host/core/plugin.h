// The plug-in library as the host drives it: loaded, its seven entry points found by name,
// unloaded at the end, so every session starts it fresh.
#ifndef ARDO_HOST_PLUGIN_H
#define ARDO_HOST_PLUGIN_H

#include <windows.h>

#include <cstdint>
#include <string>

namespace mnhost {

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Loads the library and finds its entry points; false with a reason when it cannot.
    bool Load(const std::string& path, std::string* error);
    void Unload();
    bool IsLoaded() const { return module_ != nullptr; }
    HMODULE Module() const { return module_; }

    uint32_t Version(uint32_t hostVersion);
    int32_t Init(uint32_t* flags);
    int32_t Enumerate(int32_t index, void* record);
    int32_t EnumerateUTF16(int32_t index, void* record);
    int32_t Invoke(HWND parent);
    void Terminate();
    int32_t GetMenuStatus();

private:
    typedef uint32_t(WINAPI* VersionFn)(uint32_t);
    typedef int32_t(WINAPI* InitFn)(int32_t, uint32_t*);
    typedef int32_t(WINAPI* EnumerateFn)(int32_t, int32_t, void*);
    typedef int32_t(WINAPI* InvokeFn)(HWND, int32_t, int32_t, int32_t);
    typedef void(WINAPI* TerminateFn)(int32_t);
    typedef int32_t(WINAPI* MenuStatusFn)(int32_t);

    HMODULE module_ = nullptr;
    VersionFn version_ = nullptr;
    InitFn init_ = nullptr;
    EnumerateFn enumerate_ = nullptr;
    EnumerateFn enumerateUTF16_ = nullptr;
    InvokeFn invoke_ = nullptr;
    TerminateFn terminate_ = nullptr;
    MenuStatusFn menuStatus_ = nullptr;
};

// The plug-in that sits next to the host program.
std::string DefaultPluginPath();

}  // namespace mnhost

#endif
