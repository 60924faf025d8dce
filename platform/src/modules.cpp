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

// The handles the loader gave out and not yet took back: anything else passed as a module
// (a module unregistered since, say) is not one, as Windows answers for a stale handle.
// Each with the count of its openings, as the loader counts them.
std::map<void*, int>& LoadedLibraries() {
    static std::map<void*, int> loaded;
    return loaded;
}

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
    if (name == nullptr) {
        void* program = dlopen(nullptr, RTLD_NOW);
        if (program != nullptr) LoadedLibraries()[program]++;
        return reinterpret_cast<HMODULE>(program);
    }
    for (auto& m : Registry())
        if (SameModuleName(m->name, name)) return reinterpret_cast<HMODULE>(m.get());
    lastError = 126;  // ERROR_MOD_NOT_FOUND
    return nullptr;
}

// Only the form a library uses to find itself: the module that holds an address. A library
// the loader gave out answers its handle; code of the program itself (a test that links the
// plug-in's code in) answers the program.
BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    if (module == nullptr) return FALSE;
    *module = nullptr;
    Dl_info info{};
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0 || name == nullptr ||
        dladdr(reinterpret_cast<const void*>(name), &info) == 0 || info.dli_fname == nullptr) {
        lastError = 126;
        return FALSE;
    }
    void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) handle = dlopen(nullptr, RTLD_NOW);
    if (handle == nullptr) {
        lastError = 126;
        return FALSE;
    }
    auto it = LoadedLibraries().find(handle);
    if (it == LoadedLibraries().end()) {
        // The program, or a library loaded by other means: known from now on, as it is there.
        LoadedLibraries()[handle]++;
    } else if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0) {
        dlclose(handle);  // the loader's count stays where it was
    } else {
        it->second++;
    }
    *module = reinterpret_cast<HMODULE>(handle);
    return TRUE;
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
    if (!LoadedLibraries().count(reinterpret_cast<void*>(module))) {
        lastError = 6;  // ERROR_INVALID_HANDLE
        return nullptr;
    }
    void* symbol = dlsym(reinterpret_cast<void*>(module), name);
    if (symbol == nullptr) lastError = 127;
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE WINAPI LoadLibraryA(LPCSTR path) {
    if (path == nullptr) return nullptr;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        lastError = 126;
    else
        LoadedLibraries()[handle]++;
    return reinterpret_cast<HMODULE>(handle);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    if (module == nullptr || FindRegistered(module) != nullptr) return FALSE;
    auto it = LoadedLibraries().find(reinterpret_cast<void*>(module));
    if (it == LoadedLibraries().end()) return FALSE;
    if (dlclose(it->first) != 0) return FALSE;
    // The handle stays good until the last FreeLibrary of the library.
    if (--it->second == 0) LoadedLibraries().erase(it);
    return TRUE;
}

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD error) { lastError = error; }

}  // extern "C"
