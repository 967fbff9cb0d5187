#pragma once
// Shared libraries loaded by name at run time (task modules, the web extension).
#include <string>

namespace qm {

class DynLib {
public:
  DynLib() = default;
  DynLib(const DynLib&) = delete;
  DynLib& operator=(const DynLib&) = delete;
  DynLib(DynLib&& other) noexcept;
  DynLib& operator=(DynLib&& other) noexcept;
  ~DynLib();

  // Opens the library at a native path (UTF-8). False on failure; LastError() says why.
  bool Open(const std::string& path);
  // The address of an exported symbol, or nullptr (LastError() says why).
  void* Symbol(const char* name);
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }
  const std::string& LastError() const { return m_error; }

private:
  void* m_handle = nullptr;
  std::string m_error;
};

} // namespace qm
