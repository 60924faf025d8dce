// Modules without Windows: libraries are loaded with the dynamic loader, and a host program
// registers its functions by name so that GetProcAddress finds them as it finds exports.
#include <ardo_platform.h>
#include <windows.h>

#include <dlfcn.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct RegisteredModule {
    std::string name;
    std::map<std::string, FARPROC> procs;
};

std::vector<std::unique_ptr<RegisteredModule>>& Registry() {
    static std::vector<std::unique_ptr<RegisteredModule>> modules;
    return modules;
}

bool SameModuleName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; b[i] != 0; ++i) {
        if (i >= a.size()) return false;
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size();
}

RegisteredModule* FindRegistered(HMODULE module) {
    for (auto& m : Registry())
        if (reinterpret_cast<HMODULE>(m.get()) == module) return m.get();
    return nullptr;
}

thread_local DWORD lastError = 0;

}  // namespace

extern "C" {

HMODULE ArdoRegisterModule(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (auto& m : Registry())
        if (SameModuleName(m->name, name)) return reinterpret_cast<HMODULE>(m.get());
    auto module = std::make_unique<RegisteredModule>();
    module->name = name;
    HMODULE handle = reinterpret_cast<HMODULE>(module.get());
    Registry().push_back(std::move(module));
    return handle;
}

void ArdoRegisterProc(HMODULE module, LPCSTR name, FARPROC function) {
    RegisteredModule* m = FindRegistered(module);
    if (m == nullptr || name == nullptr) return;
    if (function == nullptr)
        m->procs.erase(name);
    else
        m->procs[name] = function;
}

void ArdoUnregisterModule(HMODULE module) {
    auto& modules = Registry();
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        if (reinterpret_cast<HMODULE>(it->get()) == module) {
            modules.erase(it);
            return;
        }
    }
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    if (name == nullptr) return reinterpret_cast<HMODULE>(dlopen(nullptr, RTLD_NOW));
    for (auto& m : Registry())
        if (SameModuleName(m->name, name)) return reinterpret_cast<HMODULE>(m.get());
    lastError = 126;  // ERROR_MOD_NOT_FOUND
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    if (module == nullptr || name == nullptr) {
        lastError = 127;  // ERROR_PROC_NOT_FOUND
        return nullptr;
    }
    if (RegisteredModule* m = FindRegistered(module)) {
        auto it = m->procs.find(name);
        if (it == m->procs.end()) {
            lastError = 127;
            return nullptr;
        }
        return it->second;
    }
    void* symbol = dlsym(reinterpret_cast<void*>(module), name);
    if (symbol == nullptr) lastError = 127;
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE WINAPI LoadLibraryA(LPCSTR path) {
    if (path == nullptr) return nullptr;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) lastError = 126;
    return reinterpret_cast<HMODULE>(handle);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    if (module == nullptr || FindRegistered(module) != nullptr) return FALSE;
    return dlclose(reinterpret_cast<void*>(module)) == 0 ? TRUE : FALSE;
}

DWORD WINAPI GetLastError(void) { return lastError; }

}  // extern "C"
