/*
 * Wraps a dlopen handle with a single owner: a move hands it over and leaves null behind, and
 * closing or destroying releases it. Failed calls leave their reason in m_error.
 */
#include "platform/DynLib.h"

#include <dlfcn.h>

#include <utility>

namespace qm {

DynLib::DynLib(DynLib&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error)) {}

DynLib& DynLib::operator=(DynLib&& other) noexcept {
  if (this != &other) {
    // Releases the library held so far, whose handle would otherwise be overwritten and lost.
    Close();
    m_handle = std::exchange(other.m_handle, nullptr);
    m_error = std::move(other.m_error);
  }
  return *this;
}

DynLib::~DynLib() { Close(); }

bool DynLib::Open(const std::string& path) {
  // The previous library is let go first, so a failed Open leaves none open.
  Close();
  if (path.empty()) {
    m_error = "empty library path";
    return false;
  }
  // RTLD_LOCAL keeps the symbols of one task module from binding another's.
  m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    const char* why = dlerror();
    m_error = why ? why : "cannot open library";
    return false;
  }
  m_error.clear();
  return true;
}

void* DynLib::Symbol(const char* name) {
  if (!m_handle) {
    m_error = "library not open";
    return nullptr;
  }
  if (!name || !*name) {
    m_error = "empty symbol name";
    return nullptr;
  }
  // Clears any older error, so the text read after a failed lookup belongs to this one.
  dlerror();
  void* address = dlsym(m_handle, name);
  if (!address) {
    const char* why = dlerror();
    m_error = why ? why : std::string("symbol not found: ") + name;
    return nullptr;
  }
  return address;
}

void DynLib::Close() {
  if (m_handle) {
    dlclose(m_handle);
    m_handle = nullptr;
  }
}

} // namespace qm
