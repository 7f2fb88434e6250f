// A library opened by its run-time name when first needed, rather than linked with the program,
// and its functions found by name. It stays open for the rest of the process (the functions
// found stay valid); each user opens it once (see CurlLibrary).
#pragma once

#include <dlfcn.h>

#include <string>

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname) : soname_(soname) {
        handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            missing_ = why ? why : std::string("cannot open ") + soname;
        }
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function of that name into `out`; false when the library or the function is not there
    // (missing() then says which).
    template <class F>
    bool find(const char* name, F& out) {
        out = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        if (!out && missing_.empty()) missing_ = std::string(soname_) + " has no " + name;
        return out != nullptr;
    }
    const std::string& missing() const { return missing_; }

    // The library's functions in an `Api`, opened the first time (bind finds each and says
    // whether all were found); none when that failed, and `missing` then says why.
    template <class Api, class Bind>
    static const Api* load(const char* soname, std::string& missing, Bind bind) {
        static Api api;
        SharedLibrary lib(soname);
        if (bind(lib, api)) return &api;
        missing = lib.missing();
        return nullptr;
    }

private:
    const char* soname_;
    void* handle_ = nullptr;
    std::string missing_;
};
